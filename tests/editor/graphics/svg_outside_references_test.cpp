// What an SVG document names outside itself is found from its bytes alone, however the
// reference is written, and what it holds inside (ids, data: pictures) is not.

#include "editor/graphics/svg_outside_references.h"

#include <gtest/gtest.h>

namespace ombrel::editor::test {
namespace {

TEST(SvgOutsideReferences, FindsEveryWayOfNamingAnOutsideFile)
{
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                                       "xmlns:xlink='http://www.w3.org/1999/xlink'>%1</svg>");
    // Each case pairs a document with the references expected from it. A case whose expected list
    // is empty must yield nothing.
    const struct
    {
        const char* why;
        QString document;
        QStringList found;
    } cases[] = {
        {"xlink:href of an image", svg.arg("<image xlink:href='/tmp/pipe'/>"), {"/tmp/pipe"}},
        {"plain href, spaces around",
         svg.arg("<image href=' http://127.0.0.1/a.png '/>"),
         {"http://127.0.0.1/a.png"}},
        {"a prefix of another name for xlink",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:q='http://www.w3.org/1999/xlink'>"
         "<image q:href='file:///etc/hostname'/></svg>",
         {"file:///etc/hostname"}},
        {"a prefix nobody declared, which Qt's reader takes as it is",
         "<svg xmlns='http://www.w3.org/2000/svg'><image xlink:href='b.png'/><rect/></svg>",
         {"b.png"}},
        {"styles: @import, url() in a style element and in attributes",
         svg.arg("<style>@import 'b.css'; rect{fill:url(c.svg#g)}</style>"
                 "<rect fill='url(d.svg#x)'/><rect style='fill:url(#inside)'/>"),
         {"b.css", "c.svg#g", "d.svg#x"}},
        {"an external entity and a style sheet instruction",
         "<?xml-stylesheet href='a.css'?><!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
         "<svg xmlns='http://www.w3.org/2000/svg'/>",
         {"href='a.css'", "file:///etc/passwd"}},
        {"the same file twice is named once",
         svg.arg("<image xlink:href='x.png'/><image xlink:href='x.png'/>"),
         {"x.png"}},
        {"ids and pictures held inside are not outside",
         svg.arg("<use xlink:href='#a'/><image href='data:image/png;base64,iVBORw0KGgo='/>"
                 "<image xlink:href='DATA:image/png;base64,AAAA'/>"),
         {}},
        {"a document without references", svg.arg("<rect width='4' height='4'/>"), {}},
    };
    // The loop index is printed with each case's reason, so a failure points straight at its case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The results are compared as a QStringList, so both the order in which references are
        // found and the absence of duplicates have to match.
        EXPECT_EQ(svgOutsideReferences(c.document.toUtf8()), c.found)
            << "row " << i << ": " << c.why;
    }
}

TEST(SvgOutsideReferences, UnpacksACompressedSvgWithinItsBound)
{
    const QByteArray plain = "<svg xmlns='http://www.w3.org/2000/svg'/>";
    // gzip of `plain`, made by `gzip -n`.
    const QByteArray packed = QByteArray::fromBase64(
        "H4sIAAAAAAAAA7MpLktXqMjNySu2Vc8oKSmw0tcvLy/XKzfWyy9K1zcyMDDQB6pQ17cDAAdauVgpAAAA");
    // Guards against an empty decode, which would make every later check vacuous.
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_EQ(unpackedSvgz(packed, 1024), plain);
    // A bound one byte below the unpacked size yields nothing rather than a truncated document.
    EXPECT_TRUE(unpackedSvgz(packed, plain.size() - 1).isEmpty()) << "beyond its bound";
    // Dropping the last four bytes removes the end of the gzip trailer, which ends with the
    // unpacked length. The stream is then incomplete and must be refused.
    EXPECT_TRUE(unpackedSvgz(packed.left(packed.size() - 4), 1024).isEmpty()) << "cut short";
    // Bytes without a gzip header are not passed through as plain SVG; the result is empty.
    EXPECT_TRUE(unpackedSvgz(plain, 1024).isEmpty()) << "not gzip";
}

} // namespace
} // namespace ombrel::editor::test
