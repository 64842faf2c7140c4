#pragma once

#include <cstdint>

// The connection speaks in Windows Sockets error numbers: they are what the network day log has always
// shown, and what the receive and send diagnostics are chosen by. errno values are mapped once, here.
namespace winsock {

constexpr int kOperationAborted = 995;   // ERROR_OPERATION_ABORTED
constexpr int kIoPending = 997;          // WSA_IO_PENDING
constexpr int kInterrupted = 10004;      // WSAEINTR
constexpr int kBadDescriptor = 10009;    // WSAEBADF
constexpr int kAccessDenied = 10013;     // WSAEACCES
constexpr int kFault = 10014;            // WSAEFAULT
constexpr int kInvalidArgument = 10022;  // WSAEINVAL
constexpr int kTooManyOpen = 10024;      // WSAEMFILE
constexpr int kWouldBlock = 10035;       // WSAEWOULDBLOCK
constexpr int kInProgress = 10036;       // WSAEINPROGRESS
constexpr int kAlready = 10037;          // WSAEALREADY
constexpr int kNotSocket = 10038;        // WSAENOTSOCK
constexpr int kMessageSize = 10040;      // WSAEMSGSIZE
constexpr int kAddressFamily = 10047;    // WSAEAFNOSUPPORT
constexpr int kAddressInUse = 10048;     // WSAEADDRINUSE
constexpr int kAddressNotAvail = 10049;  // WSAEADDRNOTAVAIL
constexpr int kNetworkDown = 10050;      // WSAENETDOWN
constexpr int kNetworkUnreach = 10051;   // WSAENETUNREACH
constexpr int kNetworkReset = 10052;     // WSAENETRESET
constexpr int kConnAborted = 10053;      // WSAECONNABORTED
constexpr int kConnReset = 10054;        // WSAECONNRESET
constexpr int kNoBuffers = 10055;        // WSAENOBUFS
constexpr int kIsConnected = 10056;      // WSAEISCONN
constexpr int kNotConnected = 10057;     // WSAENOTCONN
constexpr int kShutdown = 10058;         // WSAESHUTDOWN
constexpr int kTimedOut = 10060;         // WSAETIMEDOUT
constexpr int kConnRefused = 10061;      // WSAECONNREFUSED
constexpr int kHostDown = 10064;         // WSAEHOSTDOWN
constexpr int kHostUnreach = 10065;      // WSAEHOSTUNREACH
constexpr int kHostNotFound = 11001;     // WSAHOST_NOT_FOUND

/// The Windows Sockets number for an errno value; an errno without a counterpart is returned unchanged
/// (it then falls under the "any other error" texts).
int FromErrno(int err);

/// Errors that leave the operation in progress rather than failed: 995, 997 and 10035.
bool IsNotFailure(int wsaError);

/// The network day log's text for a failed receive or send.
const char* RecvErrorText(int wsaError);
const char* SendErrorText(int wsaError);

}  // namespace winsock
