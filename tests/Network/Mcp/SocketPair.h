#pragma once

#include <sys/socket.h>

#include <gtest/gtest.h>

// Two connected stream sockets that stand for a client and the server's end of its connection.
struct SocketPair
{
    int client;
    int server;
};

inline SocketPair createSocketPair()
{
    int pair[2];
    EXPECT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    return {pair[0], pair[1]};
}
