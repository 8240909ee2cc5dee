#include "ticket_pdf.h"

#include <libdeflate.h>

#include <cstdio>
#include <memory>

namespace ombrel::simulator {

namespace {

constexpr int kPagesObject = 1;
constexpr int kCatalogObject = 2;
constexpr int kInfoObject = 3;
constexpr int kReservedObjects = 3;

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};

// Zlib data, as the Flate filter reads it; empty when memory runs out.
std::string deflated(std::string_view data)
{
    // The level the PNG files take: a ticket is mostly white and packs well at any level.
    static thread_local const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor)
        return {};
    std::string packed(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(),
                                                      packed.data(), packed.size());
    packed.resize(size);
    return packed;
}

// The dots as DeviceGray samples of one bit, rows whole bytes: 0 black, 1 white. Empty when
// the image cannot be made one bit a dot.
std::string graySamples(const QImage& image)
{
    // The same cut at half grey as the PNG files (ticketPng): the same dots.
    const QImage dots = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (dots.isNull() || dots.colorTable().size() != 2)
        return {};
    const bool index_is_white[2] = {qGray(dots.colorTable()[0]) >= 128,
                                    qGray(dots.colorTable()[1]) >= 128};
    const auto row_bytes = static_cast<std::size_t>((dots.width() + 7) / 8);
    std::string samples;
    samples.reserve(row_bytes * static_cast<std::size_t>(dots.height()));
    for (int y = 0; y < dots.height(); ++y) {
        const uchar* line = dots.constScanLine(y);
        for (std::size_t i = 0; i < row_bytes; ++i) {
            // Each bit is an index; the sample is 1 where that index is white.
            const uchar bits = line[i];
            uchar sample = 0;
            if (index_is_white[0] && index_is_white[1])
                sample = 0xFF;
            else if (index_is_white[0])
                sample = static_cast<uchar>(~bits);
            else if (index_is_white[1])
                sample = bits;
            samples.push_back(static_cast<char>(sample));
        }
    }
    return samples;
}

// A number as PDF writes it: at most four decimals, no exponent.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string written(text);
    while (written.back() == '0')
        written.pop_back();
    if (written.back() == '.')
        written.pop_back();
    return written;
}

// A text string of any characters: UTF-16BE with its byte-order mark, in hex.
std::string textString(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            hex.push_back(kHex[(unit >> shift) & 0xF]);
    }
    hex.push_back('>');
    return hex;
}

} // namespace

TicketPdf::TicketPdf(const QString& title, int dotsPerInch, Output output)
    : title_(title), dots_per_inch_(dotsPerInch), output_(std::move(output)),
      offsets_(kReservedObjects, 0)
{
    // The second line's bytes above 127 tell file transfers that the document is binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void TicketPdf::write(std::string_view bytes)
{
    output_(bytes);
    written_ += bytes.size();
}

int TicketPdf::beginObject()
{
    offsets_.push_back(written_);
    const int object = static_cast<int>(offsets_.size());
    write(std::to_string(object) + " 0 obj\n");
    return object;
}

void TicketPdf::writeStream(const std::string& dictionary, std::string_view data)
{
    write("<<" + dictionary + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

int TicketPdf::imageObject(const QImage& image)
{
    if (last_image_object_ != 0 && image.cacheKey() == last_image_key_)
        return last_image_object_;
    const std::string samples = graySamples(image);
    if (samples.empty())
        return 0;
    const std::string packed = deflated(samples);
    if (packed.empty())
        return 0;
    const int object = beginObject();
    writeStream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.width()) +
                    " /Height " + std::to_string(image.height()) +
                    " /ColorSpace /DeviceGray /BitsPerComponent 1 /Interpolate false"
                    " /Filter /FlateDecode",
                packed);
    last_image_key_ = image.cacheKey();
    last_image_object_ = object;
    return object;
}

bool TicketPdf::addTicket(const RenderedTicket& ticket)
{
    const int image = imageObject(ticket.image);
    if (image == 0)
        return false;
    // One image sample a dot: the page is the dots' size at the printer's resolution, in
    // points of 1/72 inch.
    const std::string width = number(ticket.image.width() * 72.0 / dots_per_inch_);
    const std::string height = number(ticket.image.height() * 72.0 / dots_per_inch_);
    const std::string drawing = "q " + width + " 0 0 " + height + " 0 0 cm /Dots Do Q";
    const int content = beginObject();
    writeStream({}, drawing);
    const int page = beginObject();
    write("<</Type /Page /Parent " + std::to_string(kPagesObject) + " 0 R /MediaBox [0 0 " + width +
          " " + height + "] /Resources <</XObject <</Dots " + std::to_string(image) +
          " 0 R>>>> /Contents " + std::to_string(content) + " 0 R>>\nendobj\n");
    page_objects_.push_back(page);
    return true;
}

void TicketPdf::finish()
{
    offsets_[kPagesObject - 1] = written_;
    write(std::to_string(kPagesObject) + " 0 obj\n<</Type /Pages /Count " +
          std::to_string(page_objects_.size()) + " /Kids [");
    std::string kids;
    for (std::size_t i = 0; i < page_objects_.size(); ++i) {
        kids += (i == 0 ? "" : " ") + std::to_string(page_objects_[i]) + " 0 R";
        if (kids.size() > 1 << 16) {
            write(kids);
            kids.clear();
        }
    }
    write(kids + "]>>\nendobj\n");
    offsets_[kCatalogObject - 1] = written_;
    write(std::to_string(kCatalogObject) + " 0 obj\n<</Type /Catalog /Pages " +
          std::to_string(kPagesObject) + " 0 R>>\nendobj\n");
    offsets_[kInfoObject - 1] = written_;
    write(std::to_string(kInfoObject) + " 0 obj\n<</Title " + textString(title_) +
          " /Producer (Ombrel)>>\nendobj\n");

    const std::uint64_t table = written_;
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (const std::uint64_t offset : offsets_) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offset));
        xref += entry;
        if (xref.size() > 1 << 16) {
            write(xref);
            xref.clear();
        }
    }
    write(xref);
    write("trailer\n<</Size " + std::to_string(offsets_.size() + 1) + " /Root " +
          std::to_string(kCatalogObject) + " 0 R /Info " + std::to_string(kInfoObject) +
          " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
}

std::string ticketsPdf(const std::vector<RenderedTicket>& tickets, const QString& title,
                       int dotsPerInch)
{
    std::string bytes;
    TicketPdf pdf(title, dotsPerInch, [&](std::string_view piece) { bytes.append(piece); });
    for (const RenderedTicket& ticket : tickets)
        pdf.addTicket(ticket);
    pdf.finish();
    return bytes;
}

} // namespace ombrel::simulator
