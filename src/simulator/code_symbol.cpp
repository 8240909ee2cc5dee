/*
 * Encodes one barcode or QR code of a ticket into a one-bit image with libzint. encodeCode picks
 * libzint's symbology for the standard, has checkData refuse or correct a copy of the data by the
 * standard's own rules, encodes with fixed options (no quiet zones, raw bytes), and turns
 * libzint's RGB bitmap into a Format_Mono image. Each refusal and each correction is written to
 * problems; a refusal returns with a null image.
 */
#include "code_symbol.h"

#include "model/gtin_check_digit.h"
#include "print_semantics.h"

#include <zint.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace ombrel::simulator {

namespace {

// Lets a unique_ptr free the symbol through libzint, so every return of encodeCode releases it.
struct ZintDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

bool allDigits(std::string_view text)
{
    // An empty string counts as all digits; checkData refuses empty data before any caller relies
    // on this.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string shown(std::string_view data)
{
    // Quotes at most the first 40 characters: data of 45 characters shows as its first 40 followed
    // by ...".
    return "\"" + std::string(data.substr(0, 40)) + (data.size() > 40 ? "...\"" : "\"");
}

// UPC-A takes 11 digits and 12 with the check digit, EAN-13 12 and 13. A wrong check digit
// is replaced by the right one (libzint computes it from the digits before it).
bool checkGtin(std::string_view name, std::string& data, std::size_t digits,
               std::vector<std::string>& problems)
{
    // For UPC-A (digits 12) only 11 or 12 digits pass; "12345" gives "UPC-A data must be 11 or 12
    // digits, not \"12345\"; nothing drawn".
    if (!allDigits(data) || (data.size() != digits - 1 && data.size() != digits)) {
        problems.push_back(std::string(name) + " data must be " + std::to_string(digits - 1) +
                           " or " + std::to_string(digits) + " digits, not " + shown(data) +
                           "; nothing drawn");
        return false;
    }
    // A full-length code has its check digit compared with the one computed from the digits before
    // it; a mismatch is only noted.
    if (data.size() == digits) {
        const std::string_view body = std::string_view(data).substr(0, digits - 1);
        const char right = static_cast<char>('0' + model::gtinCheckDigit(body));
        if (data.back() != right)
            problems.push_back(std::string(name) + " check digit of " + shown(data) + " is " +
                               data.back() + " but the digits give " + right + "; drawn with " +
                               right);
        // Cut to the digits before the check digit whether or not it was right, so libzint always
        // appends the computed one.
        data.resize(digits - 1);
    }
    return true;
}

// libzint's symbology for a standard; none for one this printer cannot draw.
std::optional<int> zintSymbology(model::CodeStandard standard)
{
    switch (standard) {
    case model::CodeStandard::Interleaved2Of5:
        return BARCODE_C25INTER;
    case model::CodeStandard::UpcA:
        return BARCODE_UPCA;
    case model::CodeStandard::Ean13:
        return BARCODE_EANX;
    case model::CodeStandard::Code39:
        return BARCODE_CODE39;
    case model::CodeStandard::Code128:
        return BARCODE_CODE128;
    case model::CodeStandard::QrCode:
        return BARCODE_QRCODE;
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

// libzint's QR error correction option: 1 = L to 4 = H.
int zintQrLevel(model::QrLevel level)
{
    switch (level) {
    case model::QrLevel::L:
        return 1;
    case model::QrLevel::M:
        return 2;
    case model::QrLevel::Q:
        return 3;
    case model::QrLevel::H:
        return 4;
    }
    // A level outside the enumeration falls back to L.
    return 1;
}

// The standard's own rules, where libzint would refuse the data or change it quietly.
bool checkData(std::string_view name, model::CodeStandard standard, std::string& data,
               std::vector<std::string>& problems)
{
    if (data.empty()) {
        problems.push_back(std::string(name) + " has no data; nothing drawn");
        return false;
    }
    switch (standard) {
    case model::CodeStandard::UpcA:
        return checkGtin(name, data, 12, problems);
    case model::CodeStandard::Ean13:
        return checkGtin(name, data, 13, problems);
    case model::CodeStandard::Interleaved2Of5:
        // Interleaved 2 of 5 encodes digits in pairs, so "123" becomes "0123"; data with other
        // characters is left as it is for libzint to take or refuse.
        if (allDigits(data) && data.size() % 2 != 0) {
            problems.push_back(std::string(name) + " data " + shown(data) +
                               " has an odd number of digits; drawn with a leading 0");
            data.insert(0, 1, '0');
        }
        break;
    case model::CodeStandard::Code39:
        // The data is not changed here; the note only records that lower-case letters were given.
        if (std::any_of(data.begin(), data.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            problems.push_back(std::string(name) + " has no lower-case letters; " + shown(data) +
                               " drawn in upper case");
        break;
    case model::CodeStandard::Code128:
    case model::CodeStandard::QrCode:
        break;
    }
    return true;
}

QImage modulesOf(const zint_symbol& symbol)
{
    // Colour index 0 is white and 1 black; filling with 0 leaves only dark pixels to set.
    QImage image(symbol.bitmap_width, symbol.bitmap_height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    const unsigned char* pixel = symbol.bitmap;
    for (int y = 0; y < symbol.bitmap_height; ++y) {
        uchar* line = image.scanLine(y);
        // libzint's bitmap holds three bytes per pixel, row after row; only the first of each is
        // read, and below 128 counts as dark.
        for (int x = 0; x < symbol.bitmap_width; ++x, pixel += 3) {
            if (pixel[0] < 128)
                line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return image;
}

} // namespace

CodeSymbol encodeCode(const jobreader::Code& code)
{
    CodeSymbol result;
    const std::string_view name = code.symbology->name;
    const model::Symbology& symbology = *code.symbology->symbology;
    const std::optional<int> zint = zintSymbology(symbology.standard);
    if (!zint) {
        result.problems.push_back(std::string(name) +
                                  " is a code this printer cannot draw; nothing drawn");
        return result;
    }
    // A copy, so that corrections by checkData leave the ticket's own code untouched.
    std::string data = code.data;
    if (!checkData(name, symbology.standard, data, result.problems))
        return result;

    const std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.problems.push_back(std::string(name) + " could not be encoded: out of memory");
        return result;
    }
    symbol->symbology = *zint;
    symbol->scale = 0.5f; // one pixel per module
    symbol->height = 1;
    symbol->show_hrt = semantics::kHumanReadableLine ? 1 : 0;
    symbol->guard_descent = 0;
    symbol->output_options = BARCODE_NO_QUIET_ZONES;
    // Hands the bytes to libzint as they are, without conversion from another character set.
    symbol->input_mode = DATA_MODE;
    if (symbology.standard == model::CodeStandard::QrCode)
        symbol->option_1 = zintQrLevel(symbology.error_correction);

    // The last argument is the rotation: none.
    const int error = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
        static_cast<int>(data.size()), 0);
    // Warnings below ZINT_ERROR still draw; an error or a missing bitmap ends the code with
    // libzint's own error text quoted.
    if (error >= ZINT_ERROR || symbol->bitmap == nullptr) {
        result.problems.push_back(std::string(name) + " cannot encode " + shown(data) + " (" +
                                  symbol->errtxt + "); nothing drawn");
        return result;
    }
    result.modules = modulesOf(*symbol);
    return result;
}

} // namespace ombrel::simulator
