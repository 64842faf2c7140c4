/*
 * Translates POSIX errno values into Windows Sockets error numbers, and uses those numbers to tell
 * a pending operation from a failed one and to choose the text for a failed receive or send.
 * FromErrno has to run first: the other functions compare Windows numbers only, so a raw errno
 * would not match their cases. Nothing here keeps state, so each result depends on the argument
 * alone.
 */
#include "netlib/winsock_errors.h"

#include <cerrno>

namespace winsock {

// Both 0 and a number that is already mapped, such as 10054, match no case where errno values are
// small, as on Linux, and come back through the default; mapping twice then does no harm.
int FromErrno(int err) {
    switch (err) {
        case ECANCELED:
            return kOperationAborted;
        case EINTR:
            return kInterrupted;
        // A bad descriptor takes the same number as a non-socket, 10038, because the text
        // functions have a case for that number and none for 10009.
        case EBADF:
            return kNotSocket;
        case ENOTSOCK:
            return kNotSocket;
        case EACCES:
            return kAccessDenied;
        case EFAULT:
            return kFault;
        case EINVAL:
            return kInvalidArgument;
        case EMFILE:
            return kTooManyOpen;
        case EAGAIN:
            return kWouldBlock;
#if EWOULDBLOCK != EAGAIN
        // Where the two macros are equal, as on Linux, this label would duplicate the EAGAIN case
        // and the switch would not compile; hence the preprocessor test.
        case EWOULDBLOCK:
            return kWouldBlock;
#endif
        case EINPROGRESS:
            return kInProgress;
        case EALREADY:
            return kAlready;
        case EMSGSIZE:
            return kMessageSize;
        case EAFNOSUPPORT:
            return kAddressFamily;
        case EADDRINUSE:
            return kAddressInUse;
        case EADDRNOTAVAIL:
            return kAddressNotAvail;
        case ENETDOWN:
            return kNetworkDown;
        case ENETUNREACH:
            return kNetworkUnreach;
        case ENETRESET:
            return kNetworkReset;
        case ECONNABORTED:
            return kConnAborted;
        case ECONNRESET:
            return kConnReset;
        case ENOBUFS:
            return kNoBuffers;
        // Shares 10055 with ENOBUFS, so running out of memory is reported with the buffer text.
        case ENOMEM:
            return kNoBuffers;
        case EISCONN:
            return kIsConnected;
        case ENOTCONN:
            return kNotConnected;
        // POSIX reports a write on a connection that can no longer send as EPIPE; it joins
        // ESHUTDOWN under 10058.
        case EPIPE:
            return kShutdown;
        case ESHUTDOWN:
            return kShutdown;
        case ETIMEDOUT:
            return kTimedOut;
        case ECONNREFUSED:
            return kConnRefused;
        case EHOSTDOWN:
            return kHostDown;
        case EHOSTUNREACH:
            return kHostUnreach;
        default:
            return err;
    }
}

// Expects a mapped number: EAGAIN becomes 10035 and yields true, while 10004 (interrupted) and
// 10036 (in progress) yield false and so count as failures.
bool IsNotFailure(int wsaError) {
    return wsaError == kOperationAborted || wsaError == kIoPending || wsaError == kWouldBlock;
}

// The result points to a string literal, valid for the whole run of the program and never to be
// freed.
const char* RecvErrorText(int wsaError) {
    switch (wsaError) {
        case kNotSocket:
            return "Recv() The descriptor is not a socket.";
        case kNetworkDown:
            return "Recv() The network subsystem has failed.";
        case kNetworkReset:
            return "Recv() The connection has been broken due to 'keep-alive' activity detecting a failure "
                   "while "
                   "the operation was in progress.";
        case kConnAborted:
            return "Recv() The virtual circuit was terminated due to a time-out or other failure.";
        case kConnReset:
            return "Recv() The virtual circuit was reset by the remote side.";
        case kNoBuffers:
            return "Recv() The Windows Sockets provider reports a buffer deadlock.";
        case kNotConnected:
            return "Recv() The socket is not connected.";
        case kShutdown:
            return "Recv() The socket has been shut down; it is not possible to WSASend on a socket after "
                   "shutdown has been invoked with how set to SD_SEND or SD_BOTH.";
        default:
            return "Send() Error Exception";
    }
}

// Has cases for the same eight numbers as RecvErrorText, so a number added to one usually belongs
// in the other. Others, such as 10060 for a timeout, get the generic text.
const char* SendErrorText(int wsaError) {
    switch (wsaError) {
        case kNotSocket:
            return "Send() The descriptor is not a socket.";
        case kNetworkDown:
            return "Send() The network subsystem has failed.";
        case kNetworkReset:
            return "Send() The connection has been broken due to 'keep-alive' activity detecting a failure "
                   "while "
                   "the operation was in progress.";
        case kConnAborted:
            return "Send() The virtual circuit was terminated due to a time-out or other failure.";
        case kConnReset:
            return "Send() The virtual circuit was reset by the remote side.";
        case kNoBuffers:
            return "Send() The Windows Sockets provider reports a buffer deadlock.";
        case kNotConnected:
            return "Send() The socket is not connected.";
        case kShutdown:
            return "Send() The socket has been shut down; it is not possible to WSASend on a socket after "
                   "shutdown has been invoked with how set to SD_SEND or SD_BOTH.";
        default:
            return "Send() Error Exception";
    }
}

}  // namespace winsock
