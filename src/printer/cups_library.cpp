/*
 * Loads libcups by its versioned name and looks up each needed function by name into the matching
 * member pointer. A missing library or any missing functions are kept as a sentence for the user,
 * which makes loaded() false.
 */
#include "cups_library.h"

#include <QStringList>

#include <dlfcn.h>

#include <type_traits>

namespace ombrel::printer {

namespace {

// The library's name with its ABI version, as the libcups2 package installs it.
constexpr const char* kLibrary = "libcups.so.2";

} // namespace

const CupsLibrary& CupsLibrary::get()
{
    // A function-local static is built exactly once, even when several threads call get first, so
    // every caller shares one handle and one set of pointers.
    static const CupsLibrary library;
    return library;
}

CupsLibrary::CupsLibrary()
{
    // Kept for the rest of the run: the functions may be called until the program ends.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    // The symbol lookup is skipped here, so every member pointer stays null; dlerror describes why
    // dlopen failed.
    if (handle == nullptr) {
        failure_ = QStringLiteral("The print system's library %1 could not be loaded: %2.")
                       .arg(QString::fromLatin1(kLibrary), QString::fromLocal8Bit(dlerror()));
        return;
    }
    QStringList missing;
    // Casts dlsym's untyped pointer to the exact type of the member passed, so one lambda serves
    // every signature; a null result adds the name to the list.
    const auto found = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr)
            missing << QString::fromLatin1(name);
    };
    found(this->cupsCancelJob2, "cupsCancelJob2");
    found(this->cupsDoRequest, "cupsDoRequest");
    found(this->cupsEncryption, "cupsEncryption");
    found(this->cupsFinishDocument, "cupsFinishDocument");
    found(this->cupsGetDefault2, "cupsGetDefault2");
    found(this->cupsLastError, "cupsLastError");
    found(this->cupsLastErrorString, "cupsLastErrorString");
    found(this->cupsServer, "cupsServer");
    found(this->cupsSetPasswordCB2, "cupsSetPasswordCB2");
    found(this->cupsSetServer, "cupsSetServer");
    found(this->cupsStartDocument, "cupsStartDocument");
    found(this->cupsUser, "cupsUser");
    found(this->cupsWriteRequestData, "cupsWriteRequestData");
    found(this->httpAddrFreeList, "httpAddrFreeList");
    found(this->httpAddrGetList, "httpAddrGetList");
    found(this->httpAssembleURIf, "httpAssembleURIf");
    found(this->httpClose, "httpClose");
    found(this->httpConnect2, "httpConnect2");
    found(this->httpError, "httpError");
    found(this->httpReconnect2, "httpReconnect2");
    found(this->httpSetTimeout, "httpSetTimeout");
    found(this->ippAddString, "ippAddString");
    found(this->ippAddStrings, "ippAddStrings");
    found(this->ippDelete, "ippDelete");
    found(this->ippFindAttribute, "ippFindAttribute");
    found(this->ippFirstAttribute, "ippFirstAttribute");
    found(this->ippGetBoolean, "ippGetBoolean");
    found(this->ippGetCount, "ippGetCount");
    found(this->ippGetGroupTag, "ippGetGroupTag");
    found(this->ippGetInteger, "ippGetInteger");
    found(this->ippGetName, "ippGetName");
    found(this->ippGetString, "ippGetString");
    found(this->ippNewRequest, "ippNewRequest");
    found(this->ippNextAttribute, "ippNextAttribute");
    found(this->ippPort, "ippPort");
    // Absent names are gathered before reporting, so one message lists them all, e.g. "lacks
    // httpSetTimeout, ippPort." The functions that were found stay set.
    if (!missing.isEmpty())
        failure_ = QStringLiteral("The print system's library %1 lacks %2.")
                       .arg(QString::fromLatin1(kLibrary), missing.join(QStringLiteral(", ")));
}

} // namespace ombrel::printer
