/*
 * Converts between a TicketLayout and the bytes of its layout file. The 175 records pass through
 * LayoutFileContent, and the numbering records follow them.
 */
#include "layout_file.h"

#include "layout_file_content.h"
#include "layout_file_reader.h"
#include "layout_file_writer.h"
#include "layout_numbering.h"

#include "model/layout_writer.h"

namespace ombrel::files {

model::TicketLayout layoutFromFile(std::string_view bytes)
{
    model::TicketLayout layout;
    // The layout starts at its initial values, and the writer overwrites only the members the file
    // holds.
    model::LayoutRecordWriter writer(layout);
    writeLayoutFileContent(readLayoutFile(bytes), writer);
    // A file that ends before its records are complete leaves an empty tail here, so no numbering
    // is read.
    readNumberingRecords(bytes.substr(layoutRecordsEnd(bytes)), layout);
    return layout;
}

std::string fileFromLayout(const model::TicketLayout& layout)
{
    return encodeLayoutFile(layoutFileContentOf(layout)) + numberingRecords(layout);
}

void writeSavedMembers(const model::TicketLayout& layout, model::LayoutWriter& writer)
{
    writeLayoutFileContent(layoutFileContentOf(layout), writer);
}

} // namespace ombrel::files
