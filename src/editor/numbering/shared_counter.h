#pragma once

#include <QString>

namespace ombrel::editor {

// The database counter that the window's jobs take their serial numbers from, shared by every
// station that prints the same layout (docs/numbering.md): a database's URL and the counter's
// name. A setting of the machine, not of the layout: the window keeps it, the layout file
// never holds it.
struct SharedCounter
{
    QString url;  // sqlite:PATH or postgresql://[user@]host[:port]/dbname; empty: none
    QString name; // the counter's name, as ombrel-cli --serial-name takes it

    bool isSet() const { return !url.isEmpty(); }
    friend bool operator==(const SharedCounter&, const SharedCounter&) = default;
};

// Why the counter cannot be used as written, in words; empty when it can, or when none is
// set. Reaches no database: only the URL's form and the name are looked at. The URL is never
// repeated, since one that holds a password is refused.
QString sharedCounterProblem(const SharedCounter& counter);

} // namespace ombrel::editor
