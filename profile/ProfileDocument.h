#pragma once

#include <QDateTime>
#include <QString>
#include <pugixml.hpp>

#include "common/XmlDocument.h"
#include "common/XmlWriter.h"

namespace zeq {

class KestrixRows;
class Profile;

// The profile XML document (the .tvp file): the header, report rows and Kestrix rows written and
// read here, the meters and channel tables by their own classes. A load reads into a fresh
// Profile and moves it into the target only when it succeeds, so a failed load changes nothing.
class ProfileDocument {
public:
    // The largest document read, in characters (a file is limited to as many bytes).
    static constexpr qsizetype MaxSize = qsizetype(64) << 20;
    // The most meters a document may hold (two-digit hexadecimal ids).
    static constexpr int MaxMeters = 255;

    // The whole document dated `date`; raises on failure.
    static QString write(Profile& profile, const QDateTime& date);
    // The same into `out`, nothing after a failure, which is reported as ProfileToXml's.
    static void writeReported(Profile& profile, const QDateTime& date, XmlWriter& out);
    // False after a reported failure, with the profile unchanged.
    static bool load(Profile& target, const QString& sXML);
    static bool loadFile(Profile& target, const QString& sFileName);
    static bool save(Profile& profile, const QString& sFileName, QString* why = nullptr);

private:
    // Nothing after a header that fails (reported); raises on the other failures.
    static void write(Profile& profile, const QDateTime& date, XmlWriter& out);
    // Document items 1 to 5: start tag, header elements, report rows, Kestrix rows.
    static void writeHeader(const Profile& profile, const QDateTime& date, XmlWriter& out);
    static void writeKestrix(QStringView name, const KestrixRows& rows, XmlWriter& out);
    // Document items 6 to 11: meters, board tables, channels, each written by its own class.
    static void writeParts(Profile& profile, XmlWriter& out);

    // `size`: the document's, in characters or bytes; `path`: the file's, empty for a text.
    static bool loadParsed(Profile& target, const XmlDocument& document,
                           const XmlDocument::ParseResult& parsed, qsizetype size,
                           const QString& path);
    // What the document does not hold, kept from the profile being replaced.
    static void keepUnstored(const Profile& from, Profile& into);
    static void readHeader(Profile& profile, const pugi::xml_node& root);
    static void readReportRows(Profile& profile, const pugi::xml_node& root);
    static void readKestrix(Profile& profile, const pugi::xml_node& root);
    // Raises on a failure the parts do not report themselves.
    static void readParts(Profile& profile, const pugi::xml_node& root);
    static void readMeters(Profile& profile, const pugi::xml_node& root);
};

}  // namespace zeq
