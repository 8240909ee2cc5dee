# The Debian package, ombrel_VERSION_ARCH.deb, made by CPack from what `cmake --install`
# puts in place (scripts/package runs it). Version from project(); the dependencies are
# worked out from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
# Packing installs what the programs' targets built (scripts/package builds them first)
# instead of building every target, tests and benchmarks included.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME ombrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships programs without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ticket designer for network ticket printers")
# The long description under that summary; CPack indents it as Debian's control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ombrel lays out tickets for ticket printers that take a plain-text command
language: 19 field rows of texts in resident or scalable fonts, barcodes,
QR codes and BMP or PCX graphics, with the printer commands and a preview
changing on every keystroke. Jobs go to a printer on TCP port 9100, to a
CUPS print queue or through the print dialog.

The package holds the editor (ombrel), a command line that prints, sends,
draws and checks saved layouts without a display, with a data merge from
CSV files (ombrel-cli), and a simulated ticket printer that shows what a
job prints (ombrel-printer).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The print queues' library is loaded when a queue is first reached, not linked, so the
# libraries' scan does not see it. 1.7 is the first to have every function the route calls
# (httpConnect2, httpReconnect2).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 1.7)")
# The simulated printer and the previews draw with these fonts; the editor converts SVG
# pictures for graphic rows through Qt's SVG image plugin, which it loads rather than links;
# ombrel-cli loads PostgreSQL's client library when a server is first reached (9.2 is the
# first with the single-row mode the rows stream in).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-liberation, fonts-comic-neue, libqt6svg6, libpq5 (>= 9.2)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OMBREL_MAINTAINER}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Only the programs and their files: tests and benchmarks install nothing.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
