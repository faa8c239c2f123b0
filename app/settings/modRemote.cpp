/*
 * Moves profiles between a remote web store and the local history database. Retrieving goes from
 * request address to answer, decoded text, parsed XML and then one load and save per profile;
 * sending loads one stored profile, encodes it and posts it. The two public entry points catch the
 * exceptions of the private steps, which raise instead of reporting, and turn them into one report
 * through failed. A tally owned by the retrieving entry point collects counts while the steps run,
 * so a failure report can still say how far the work got. The base address must be set before
 * either transfer.
 */
#include "app/settings/modRemote.h"

#include <QStringDecoder>
#include <cstring>
#include <pugixml.hpp>

#include "app/base/ProgramState.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"
#include "profile/Profile.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRetrieveWhere = QStringLiteral("Error in modRemote:retrieveProfiles");
const QString kSendWhere = QStringLiteral("Error in modRemote:SendProfiles");
const QString kUnconfirmed = QStringLiteral("The store did not confirm that it kept the profile.");
// A quoted line is cut to this many characters, with three dots added, so a page sent in one long
// line does not flood the message box.
constexpr qsizetype kShownLine = 100;

const QString kListReads = QStringLiteral("a profile list is UTF-8 or windows-1252 text");

// The charset an answer's Content-Type names ("text/xml; charset=UTF-8"), lower case; empty when
// it names none.
QByteArray charsetOf(const QByteArray& contentType) {
    // The first part is the media type itself and is skipped. With text/xml; charset="UTF-8" the
    // loop sees only the parameter, drops its quotes and returns utf-8.
    for (const QByteArray& parameter : contentType.split(';').mid(1)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

// The encoding a document names for itself: its byte-order mark, else its declaration.
QByteArray ownEncoding(const QByteArray& body) {
    // The byte-order mark is looked at first, so it wins over a declaration that says something
    // else.
    return body.startsWith("\xEF\xBB\xBF") ? QByteArrayLiteral("utf-8")
                                           : XmlSource::declaredEncoding(body);
}

// The answer's text for the status line: code page 1252 where the charset says so or the bytes
// are no UTF-8, else UTF-8.
QString answerText(const RemoteExchange::Answer& answer) {
    // A missing or unknown charset does not match here and falls through to the UTF-8 attempt
    // below. Bytes such as 0xE9 followed by a plain letter are no valid UTF-8, which sets the
    // decoder's error flag and sends the whole answer through code page 1252.
    if (XmlSource::encodingNamed(charsetOf(answer.contentType)) == XmlSource::Encoding::Cp1252)
        return Cp1252::decode(answer.body);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(answer.body);
    return utf8.hasError() ? Cp1252::decode(answer.body) : text;
}

// An element written back as text with the escapes of our own documents, so every text and
// attribute (CR included) reads back as it was.
void appendElement(const pugi::xml_node& element, QString& out) {
    // Attribute values are put in single quotes, so they must pass through the attribute escape:
    // an unescaped apostrophe would end the value early.
    const auto open = [&out](const pugi::xml_node& node) {
        out += u'<' + xmlString(node.name());
        for (const pugi::xml_attribute& a : node.attributes())
            out += u' ' + xmlString(a.name()) + QStringLiteral("='") +
                   xmlEscapeAttribute(xmlString(a.value())) + u'\'';
        out += u'>';
    };
    const auto close = [&out](const pugi::xml_node& node) {
        out += QStringLiteral("</") + xmlString(node.name()) + u'>';
    };
    // The element's own tags are written around the walk, which supplies what lies between them.
    open(element);
    xmlWalk(
        element,
        [&](const pugi::xml_node& node, int) {
            if (node.type() == pugi::node_element) {
                open(node);
                return true;
            }
            // CDATA comes out as ordinary escaped text, which reads back with the same value.
            // Other node kinds, such as comments, are dropped from the copy.
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
                out += xmlEscapeText(xmlString(node.value()));
            return false;
        },
        [&](const pugi::xml_node& node, int) { close(node); });
    close(element);
}

// The answer's first line that says something, after an XML declaration, for a report of what
// came instead of a profile list.
QString firstLine(const QString& text) {
    // A declaration sharing its line with content is cut off, so <?xml version="1.0"?><html> is
    // quoted as <html>. A line holding the declaration alone becomes empty and the search goes on
    // to the next one.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QStringLiteral("<?xml")))
            line = line.mid(line.indexOf(QStringLiteral("?>")) + 2).trimmed();
        if (line.isEmpty()) continue;
        return line.size() > kShownLine ? line.left(kShownLine) + QStringLiteral("...") : line;
    }
    return QStringLiteral("(an empty page)");
}

// How a profile of the answer is named in reports: its place, and its GUID when it has one.
QString profileName(const pugi::xml_node& element, int index) {
    // A missing guid attribute reads as empty text in pugixml, so the place in the answer, counted
    // from 1, is then the whole name.
    const QString guid = xmlString(element.attribute("guid").value());
    return QStringLiteral("Profile %1 of the answer").arg(index) +
           (guid.isEmpty() ? QString() : QStringLiteral(" (guid %1)").arg(guid));
}

// Gives for example 404 Not Found, or just 404 when the server sent no reason.
QString statusText(const RemoteExchange::Answer& answer) {
    return QString::number(answer.status) +
           (answer.reason.isEmpty() ? QString() : u' ' + answer.reason);
}

}  // namespace

// The state and the dialog service are kept by reference and must outlive this object. Both hooks
// must be callable, since they are invoked without a test. Login and password are read from the
// state at each request, so a later login takes effect.
modRemote::modRemote(const ProgramState& state, DialogService& dialogs, Hooks hooks)
    : m_state(state), m_dialogs(dialogs), m_hooks(std::move(hooks)) {}

// An address that is not set, or is only blanks, comes back empty, which requestUrl later refuses
// with a message pointing to the options page.
QString modRemote::storeAddress(const SettingsStore& store, const QString& sRegBase) {
    return store
        .ReadString(SettingsStore::Hive::CurrentUser, sRegBase + QStringLiteral("\\options"),
                    QStringLiteral("remotestore"), QString())
        .trimmed();
}

// Both checks run before an exchange is opened, which is what allows their messages to say that
// nothing was sent.
QUrl modRemote::requestUrl(const QString& page, const QList<QPair<QString, QString>>& query) const {
    if (m_address.isEmpty())
        throw VbError::service(QStringLiteral(
            "No remote store address is set (Options, Database page): nothing was sent"));
    QUrl url(m_address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        throw VbError::service(QStringLiteral(
            "The remote store address must be an http:// or https:// address: nothing was sent"));
    // The page begins with a slash, so trailing slashes of the base path go first: a base path of
    // /base/ and the page /ZEQ15/StoreProfile.asp give /base/ZEQ15/StoreProfile.asp.
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + page);
    QStringList parts;
    // Each value is percent-encoded before joining, so an ampersand in a password travels as %26
    // instead of starting a new parameter. The names are joined as they are and must need no
    // encoding.
    for (const auto& [name, value] : query)
        parts << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url;
}

void modRemote::retrieveProfiles(const QString& serialNumber, const QString& location) {
    // Declared outside the try block so the counts and the charset note survive an exception
    // thrown halfway.
    Tally tally;
    try {
        retrieve(serialNumber, location, tally);
    } catch (const std::exception& e) {
        // Profiles saved before the failure stay in the database, so the report must mention them.
        // If the third of five cannot be saved, the text says that 2 of the 5 were stored.
        const QString stored =
            tally.stored == 0
                ? QStringLiteral("No profile was stored.")
                : QStringLiteral("%1 of the %2 profiles of the answer were stored before it.")
                      .arg(tally.stored)
                      .arg(tally.found);
        const QString note = tally.charsetNote.isEmpty() ? QString() : tally.charsetNote + kCrLf;
        failed(kRetrieveWhere, errorDescription(e) + kCrLf + note + stored);
        return;
    }
    // This is the number found in the answer, not the number stored; the two differ when profiles
    // were passed over. With five found and one that did not load, a further line says 4 stored
    // and 1 passed over.
    QString closing = QString::number(tally.found) + QStringLiteral(" profiles retrieved.");
    if (!tally.charsetNote.isEmpty()) closing += kCrLf + tally.charsetNote;
    if (tally.passedOver > 0)
        closing += kCrLf +
                   QStringLiteral(
                       "%1 stored; %2 did not load and %3 passed over (see the "
                       "Errors window).")
                       .arg(tally.stored)
                       .arg(tally.passedOver)
                       .arg(tally.passedOver == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    m_dialogs.MsgBox(closing,
                     tally.passedOver > 0 ? MessageStyle::vbExclamation : MessageStyle::vbOKOnly,
                     QString());
}

void modRemote::retrieve(const QString& serialNumber, const QString& location, Tally& tally) {
    const QUrl url = requestUrl(QStringLiteral("/ZEQ15/RetrieveProfile.asp"),
                                {{QStringLiteral("ZEQSerialNumber"), serialNumber},
                                 {QStringLiteral("Login"), m_state.sLogin},
                                 {QStringLiteral("Password"), m_state.sPassword}});
    RemoteExchange exchange(m_timeout);
    const RemoteExchange::Answer answer = exchange.get(url);
    // The status is checked before the body is decoded, so an error page is reported by its status
    // and not as a malformed list.
    if (!answer.ok())
        throw VbError::service(QStringLiteral("The remote store %1 answered %2")
                                   .arg(RemoteExchange::serverName(url), statusText(answer)));
    const XmlSource::Decoded decoded = decodeList(answer, url, tally);
    XmlDocument document;
    const XmlDocument::ParseResult parsed = document.loadUtf8(decoded.utf8);
    // Too deep a document gets its own report with the line and its text, ahead of the general
    // complaint about a page that is no profile list.
    if (parsed.tooDeep)
        throw VbError::service(
            QStringLiteral("The remote store %1 answered a document that cannot be read: %2 "
                           "(line %3: %4)")
                .arg(RemoteExchange::serverName(url), parsed.reason)
                .arg(parsed.line)
                .arg(parsed.srcText));
    // The search finds profiles at any depth and under any root name. Only when it finds none does
    // the root matter: an empty Profiles document is a valid answer of 0 profiles, while a login
    // page in well-formed XML is refused.
    const pugi::xpath_node_set elements =
        parsed ? document.document().select_nodes("//Profile") : pugi::xpath_node_set();
    // Only a well-formed list says the store holds none.
    if (!parsed || (elements.empty() && std::strcmp(document.root().name(), "Profiles") != 0))
        throw VbError::service(
            QStringLiteral("The remote store %1 answered a page that is not a profile list%2: %3")
                .arg(RemoteExchange::serverName(url),
                     parsed ? QString()
                            : QStringLiteral(" (no well-formed XML: %1)").arg(parsed.reason),
                     firstLine(QString::fromUtf8(decoded.utf8))));
    // Set before the loop, so a failure report can give the full number even when the loop ends
    // early.
    tally.found = int(elements.size());
    Profile profile;
    int index = 0;
    for (const pugi::xpath_node& element : elements) {
        const QString name = profileName(element.node(), ++index);
        QString xml;
        appendElement(element.node(), xml);
        // A profile that does not load costs only itself and the loop goes on. A failed save below
        // ends the whole run, leaving the later profiles untried.
        if (!loaded(profile, xml, name)) {
            ++tally.passedOver;
            continue;
        }
        if (!profile.SaveProfileToDb(location))
            throw VbError::service(name + QStringLiteral(" could not be saved"));
        ++tally.stored;
    }
}

XmlSource::Decoded modRemote::decodeList(const RemoteExchange::Answer& answer, const QUrl& url,
                                         Tally& tally) {
    const QString server = RemoteExchange::serverName(url);
    const QByteArray charset = charsetOf(answer.contentType);
    const std::optional<XmlSource::Encoding> byCharset = XmlSource::encodingNamed(charset);
    const QByteArray own = ownEncoding(answer.body);
    // The encodings are compared, not the spellings, so two names for the same encoding raise no
    // note. The note is stored before decoding and therefore also appears in the report if
    // decoding fails.
    if (!own.isEmpty() && !charset.isEmpty() && XmlSource::encodingNamed(own) != byCharset)
        tally.charsetNote = QStringLiteral(
                                "The store named the charset %1, but the list declares %2, "
                                "which was followed.")
                                .arg(QString::fromLatin1(charset), QString::fromLatin1(own));
    // An unknown charset stops the list only when the list names no encoding of its own; otherwise
    // the list's own word is followed.
    if (own.isEmpty() && !charset.isEmpty() && !byCharset)
        throw VbError::service(
            QStringLiteral("The remote store %1 named the charset %2 for a list that declares "
                           "no encoding, and %2 is not read here; %3")
                .arg(server, QString::fromLatin1(charset), kListReads));
    // A file of no declaration is code page 1252; the charset reads the list otherwise only where
    // the list says nothing itself.
    const XmlSource::Encoding byDefault =
        own.isEmpty() && byCharset ? *byCharset : XmlSource::Encoding::Cp1252;
    const XmlSource::Decoded decoded =
        XmlSource::decodeDeviceText(answer.body, kListReads, byDefault);
    // The charset is mentioned only when it decided the decoding, so the reader can tell that the
    // encoding came from the server and not from the list.
    if (!decoded)
        throw VbError::service(
            QStringLiteral("The remote store %1 answered a document that cannot be read: %2%3")
                .arg(server, decoded.why,
                     byDefault == XmlSource::Encoding::Cp1252
                         ? QString()
                         : QStringLiteral(" (the store named the charset %1; the list declares "
                                          "none)")
                               .arg(QString::fromLatin1(charset))));
    return decoded;
}

bool modRemote::loaded(Profile& profile, const QString& xml, const QString& name) {
    // A value the profile library could not read is a profile that did not load, even where
    // the library goes on: the history keeps only whole profiles.
    const RecordingNotifier messages;
    // The recorder must exist before the load to catch its messages, and they are looked at only
    // after the load has returned. One message is enough to reject a profile even though the load
    // returned true.
    if (profile.LoadProfileFromXML(xml, false) && messages.messages().isEmpty()) return true;
    QString report = name + QStringLiteral(" did not load and was not stored.");
    for (const QString& message : messages.messages()) report += kCrLf + message;
    m_hooks.logError(kRetrieveWhere + kCrLf + report);
    return false;
}

void modRemote::failed(const QString& where, const QString& description) {
    // The Errors window gets the place of the failure as a first line; the message box shows the
    // description alone.
    m_hooks.logError(where + kCrLf + description);
    m_dialogs.MsgBox(description, MessageStyle::vbExclamation, QString());
}

void modRemote::SendProfiles(const QString& profileId, const QString& location) {
    try {
        send(profileId, location);
    } catch (const std::exception& e) {
        failed(kSendWhere, errorDescription(e));
    }
}

void modRemote::send(const QString& profileId, const QString& location) {
    if (location.isEmpty()) throw VbError::service(QStringLiteral("Empty database location"));
    Profile profile;
    if (!profile.LoadProfileFromDb_ID(location, qint64(ValueText::toDouble(profileId)))) {
        // A profile that cannot be loaded ends here with its own box: no request is made and no
        // exception reaches the caller's report.
        m_dialogs.MsgBox(QStringLiteral("Unable to load profile from the database."),
                         MessageStyle::vbExclamation, QString());
        return;
    }
    // Characters outside code page 1252, such as a Greek omega, are written as numeric character
    // references, so the XML still carries them. The content length below counts these encoded
    // bytes, not the characters of the text.
    const QByteArray body =
        Cp1252::encode(profile.ProfileToXml(), Cp1252::Unmappable::NumericReference);
    const QUrl url = requestUrl(QStringLiteral("/ZEQ15/StoreProfile.asp"),
                                {{QStringLiteral("Login"), m_state.sLogin},
                                 {QStringLiteral("Password"), m_state.sPassword}});
    RemoteExchange exchange(m_timeout);
    RemoteExchange::Answer answer;
    try {
        answer = exchange.post(url,
                               {{"Content-type", "application/x-www-form-urlencoded"},
                                {"Content-length", QByteArray::number(body.size())}},
                               body);
    } catch (const VbError& e) {
        // No whole answer to show: the status line tells the failure instead.
        m_hooks.statusLine(e.description());
        throw VbError::service(e.description() + kCrLf + kUnconfirmed);
    }
    // Shown before the status is checked, so the text of a refusal also reaches the status line.
    m_hooks.statusLine(answerText(answer));
    if (!answer.ok())
        throw VbError::service(QStringLiteral("The remote store %1 answered %2")
                                   .arg(RemoteExchange::serverName(url), statusText(answer)));
}

}  // namespace zeq
