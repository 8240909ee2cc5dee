#pragma once

#include <QString>

#include <cups/cups.h>

namespace ombrel::printer {

// libcups, loaded the first time a print queue is reached rather than when the program
// starts: the library and those it needs in turn (TLS, Kerberos, service discovery, a dozen
// in all) would otherwise be mapped and relocated at every start, a visible part of the
// window's start-up, for a route most runs never take. The members are the library's own
// functions, under their own names.
class CupsLibrary
{
public:
    // The library, loaded by the first call from any thread.
    static const CupsLibrary& get();

    bool loaded() const { return failure_.isEmpty(); }
    // Why the library could not be loaded, in words for the user; empty when it was.
    const QString& failure() const { return failure_; }

    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
    decltype(&::cupsSetServer) cupsSetServer = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsUser) cupsUser = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::httpAddrFreeList) httpAddrFreeList = nullptr;
    decltype(&::httpAddrGetList) httpAddrGetList = nullptr;
    decltype(&::httpAssembleURIf) httpAssembleURIf = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpError) httpError = nullptr;
    decltype(&::httpReconnect2) httpReconnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::ippAddStrings) ippAddStrings = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippFirstAttribute) ippFirstAttribute = nullptr;
    decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
    decltype(&::ippGetCount) ippGetCount = nullptr;
    decltype(&::ippGetGroupTag) ippGetGroupTag = nullptr;
    decltype(&::ippGetInteger) ippGetInteger = nullptr;
    decltype(&::ippGetName) ippGetName = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippNextAttribute) ippNextAttribute = nullptr;
    decltype(&::ippPort) ippPort = nullptr;

private:
    CupsLibrary();

    QString failure_;
};

// The loaded library, for calls made once CupsLibrary::get().loaded() has been checked.
inline const CupsLibrary& cups()
{
    return CupsLibrary::get();
}

} // namespace ombrel::printer
