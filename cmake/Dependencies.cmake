# Every package look-up of the build: the libraries of the Debian packages
# that scripts/setup.sh installs. Folders link the targets found here and look
# up nothing themselves.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gobject-2.0 gio-2.0)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pango pangocairo pangoft2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(TOMCRYPT REQUIRED IMPORTED_TARGET libtomcrypt)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(XSHAPE REQUIRED IMPORTED_TARGET x11 xext)
# The web engine is loaded when first used (GModule): only its headers are built against.
pkg_check_modules(WEBKIT REQUIRED webkit2gtk-4.1)
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-2.0)
# For the tests only: the loopback HTTP server, real X input, the picture
# files the tests make, the test framework.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
find_package(GTest REQUIRED)
if(ESCTOOL_BENCH)  # the benchmarks' framework
  find_package(benchmark REQUIRED)
endif()
