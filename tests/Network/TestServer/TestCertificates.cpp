/*
 * Creates the certificates and keys with which the test server identifies itself over TLS, using
 * OpenSSL. Identities signed by the test authority are generated once, stored as PEM files beside
 * the CA bundle and reread from there; a file lock keeps parallel processes from generating them
 * at the same time. The self-signed identity is built anew in memory on each request.
 */
#include "TestCertificates.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "Base/Resources.h"

namespace
{
    // Turns a failed step into an exception, so that a broken setup stops with the name of the
    // step.
    void check(bool success, std::string const& what)
    {
        if (!success) {
            throw std::runtime_error("Test certificates: " + what + " failed.");
        }
    }

    PrivateKeyPointer createKey()
    {
        PrivateKeyPointer result(EVP_EC_gen("P-256"));
        check(result != nullptr, "key generation");
        return result;
    }

    // Builds the extension from OpenSSL's configuration syntax. Issuer and subject go into the
    // context because some values are computed from them, such as "hash" from the subject's public
    // key.
    void addExtension(X509* certificate, X509* issuer, int id, char const* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        auto extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        check(extension != nullptr, std::string("extension ") + value);
        X509_add_ext(certificate, extension, -1);
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_EXTENSION_free(extension);
    }

    // issuer == nullptr makes a self-signed certificate.
    X509Pointer createCertificate(
        std::string const& commonName,
        char const* subjectAltName,
        EVP_PKEY* key,
        X509* issuer,
        EVP_PKEY* issuerKey,
        bool isAuthority,
        long serial)
    {
        X509Pointer result(X509_new());
        check(result != nullptr, "certificate allocation");
        auto certificate = result.get();
        // The field counts from zero: 2 means X.509 version 3, which extensions require.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
        // Starting an hour in the past keeps the certificate valid when clocks differ slightly.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 10L * 365 * 24 * 3600);
        X509_set_pubkey(certificate, key);
        // This pointer refers to the name inside the certificate, so the entry added next changes
        // the certificate itself.
        auto name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>(commonName.c_str()), -1, -1, 0);
        // For a self-signed certificate the subject doubles as issuer, so the common name must
        // have been added before.
        X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);

        auto issuerCertificate = issuer ? issuer : certificate;
        if (isAuthority) {
            addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(certificate, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(certificate, issuerCertificate, NID_ext_key_usage, "serverAuth");
        }
        if (subjectAltName) {
            addExtension(certificate, issuerCertificate, NID_subject_alt_name, subjectAltName);
        }
        // The hash is taken from the public key, which therefore has to be set earlier.
        addExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
        // Signing comes last because the signature covers all fields and extensions set above; a
        // later change would invalidate it.
        check(X509_sign(certificate, issuer ? issuerKey : key, EVP_sha256()) > 0, "signing");
        return result;
    }

    std::string toPem(X509* certificate)
    {
        auto bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, certificate);
        char* data = nullptr;
        auto length = BIO_get_mem_data(bio, &data);
        // The data belongs to the BIO and must be copied before BIO_free.
        std::string result(data, length);
        BIO_free(bio);
        return result;
    }

    std::string toPem(EVP_PKEY* key)
    {
        auto bio = BIO_new(BIO_s_mem());
        // No cipher is given, so the key is written unencrypted and can be read back without a
        // password.
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        auto length = BIO_get_mem_data(bio, &data);
        std::string result(data, length);
        BIO_free(bio);
        return result;
    }

    // Expects the certificate before the key. Both reads advance through the same buffer, and a
    // read skips blocks of another kind, so with the key first the certificate read would pass
    // over it.
    TestIdentity fromPem(std::string const& pem)
    {
        auto bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        TestIdentity result;
        result.certificate.reset(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        result.key.reset(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        check(result.certificate && result.key, "reading a test identity");
        return result;
    }

    // Writes to a neighbouring file and renames it, so a reader sees either the old or the
    // complete new content. The process id keeps the temporary names of different processes apart.
    void writeAtomically(std::filesystem::path const& path, std::string const& content)
    {
        auto temporaryPath = path;
        temporaryPath += ".tmp" + std::to_string(getpid());
        {
            std::ofstream stream(temporaryPath, std::ios::binary);
            stream << content;
            check(static_cast<bool>(stream), "writing " + temporaryPath.string());
        }
        std::filesystem::rename(temporaryPath, path);
    }

    // A file that cannot be opened yields an empty string, which fromPem() then rejects.
    std::string readFile(std::filesystem::path const& path)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream content;
        content << stream.rdbuf();
        return content.str();
    }

    // Each text holds a certificate followed by its private key, the order fromPem() needs.
    struct IssuedIdentities
    {
        std::string trustedPem;
        std::string otherHostPem;
    };

    // All test processes of a run share one authority: ctest starts them in parallel, and each would
    // otherwise overwrite the bundle that the others' clients are reading.
    IssuedIdentities provideIssuedIdentities()
    {
        auto folder = Resources::CaBundleFile.parent_path();
        std::filesystem::create_directories(folder);
        auto trustedPath = folder / "test-server-trusted.pem";
        auto otherHostPath = folder / "test-server-other-host.pem";

        auto lockFile = open((folder / "test-certificates.lock").c_str(), O_CREAT | O_RDWR, 0600);
        check(lockFile >= 0, "opening the certificate lock");
        // Waits until no other process holds the lock. A process that had to wait then finds the
        // files in place and skips the generation.
        flock(lockFile, LOCK_EX);
        // If one file is missing, all three are made again: the authority's key is not stored, so
        // a single certificate could not be signed later to match the existing bundle.
        if (!std::filesystem::exists(Resources::CaBundleFile) || !std::filesystem::exists(trustedPath) || !std::filesystem::exists(otherHostPath)) {
            auto authorityKey = createKey();
            auto authority = createCertificate("kivo test authority", nullptr, authorityKey.get(), nullptr, nullptr, true, 1);
            auto trustedKey = createKey();
            auto trusted = createCertificate("127.0.0.1", "IP:127.0.0.1", trustedKey.get(), authority.get(), authorityKey.get(), false, 2);
            auto otherHostKey = createKey();
            auto otherHost = createCertificate("other.example", "DNS:other.example", otherHostKey.get(), authority.get(), authorityKey.get(), false, 3);
            writeAtomically(trustedPath, toPem(trusted.get()) + toPem(trustedKey.get()));
            writeAtomically(otherHostPath, toPem(otherHost.get()) + toPem(otherHostKey.get()));
            writeAtomically(Resources::CaBundleFile, toPem(authority.get()));
        }
        IssuedIdentities result{.trustedPem = readFile(trustedPath), .otherHostPem = readFile(otherHostPath)};
        flock(lockFile, LOCK_UN);
        close(lockFile);
        return result;
    }
}

TestIdentity TestCertificates::getIdentity(Kind kind)
{
    // Called for the untrusted kind too, so the CA bundle exists whichever identity is requested.
    auto identities = provideIssuedIdentities();
    switch (kind) {
    case Kind::Trusted:
        return fromPem(identities.trustedPem);
    case Kind::OtherHost:
        return fromPem(identities.otherHostPem);
    case Kind::Untrusted: {
        TestIdentity result;
        result.key = createKey();
        // Has the same name and address as the trusted identity but signs itself, so what sets it
        // apart for a client is the missing link to the authority.
        result.certificate = createCertificate("127.0.0.1", "IP:127.0.0.1", result.key.get(), nullptr, nullptr, false, 4);
        return result;
    }
    }
    throw std::logic_error("Unknown test certificate kind");
}
