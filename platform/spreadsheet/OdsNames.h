/*
 * Holds the namespace URIs that tell OpenDocument elements and attributes apart. XML compares
 * these names character by character, while the prefix in a document is free, so a changed letter
 * here makes names stop matching. As inline constexpr constants they are shared by all including
 * sources and need no set-up at run time.
 */
#pragma once
// The XML namespaces of the OpenDocument spreadsheet parts, shared by the
// reader and the writer.
#include <QLatin1String>

namespace xp {

inline constexpr QLatin1String NsOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline constexpr QLatin1String NsStyle("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline constexpr QLatin1String NsText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline constexpr QLatin1String NsTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline constexpr QLatin1String NsFo("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline constexpr QLatin1String NsNumber("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
inline constexpr QLatin1String NsSvg("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
inline constexpr QLatin1String NsDraw("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
inline constexpr QLatin1String NsXlink("http://www.w3.org/1999/xlink");
inline constexpr QLatin1String NsManifest("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

} // namespace xp
