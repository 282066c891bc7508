#pragma once

#include <exception>

namespace dado
{
namespace net
{

// Shared body of the layer's exceptions: a system error number and its C library text.
// Only HostNotFound is ever thrown by the layer (with the resolver's h_errno); the others exist
// for callers that prefer to turn a failed result into an exception.
class NetError : public std::exception
{
public:
    explicit NetError(int err) : m_err(err) {}

    int err() const { return m_err; }
    const char* what() const noexcept override;

private:
    int m_err;
};

class OpenErr : public NetError
{
public:
    using NetError::NetError;
};

class BindErr : public NetError
{
public:
    using NetError::NetError;
};

class ListenErr : public NetError
{
public:
    using NetError::NetError;
};

class AcceptErr : public NetError
{
public:
    using NetError::NetError;
};

class GetNameErr : public NetError
{
public:
    using NetError::NetError;
};

class ConnectErr : public NetError
{
public:
    using NetError::NetError;
};

class HostNotFound : public NetError
{
public:
    using NetError::NetError;
};

} // namespace net
} // namespace dado
