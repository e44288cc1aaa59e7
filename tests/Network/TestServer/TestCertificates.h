#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

struct X509Deleter
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PrivateKeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Pointer = std::unique_ptr<X509, X509Deleter>;
using PrivateKeyPointer = std::unique_ptr<EVP_PKEY, PrivateKeyDeleter>;

struct TestIdentity
{
    X509Pointer certificate;
    PrivateKeyPointer key;
};

// Certificates for the test server, made with OpenSSL at test time. The client's bundle file holds a test
// authority that issues the trusted server certificates; the untrusted one is self-signed and in no bundle.
namespace TestCertificates
{
    enum class Kind
    {
        Trusted,    // issued by the bundle's authority for IP 127.0.0.1
        OtherHost,  // issued by the bundle's authority, but only for the host name other.example
        Untrusted,  // self-signed for IP 127.0.0.1, not in the bundle
    };

    // Writes the bundle beside the test program once (shared by all test processes under a file lock) and
    // returns a server identity of the kind.
    TestIdentity getIdentity(Kind kind);
}
