#include "app/settings/modRemote.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <pugixml.hpp>

#include "app/base/ProgramState.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/Cp1252.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/Profile.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRetrieveWhere = QStringLiteral("Error in modRemote:retrieveProfiles");
const QString kSendWhere = QStringLiteral("Error in modRemote:SendProfiles");

// The answer's text: code page 1252 where the header or the document says so or the bytes are
// no UTF-8, else UTF-8.
QString answerText(const RemoteExchange::Answer& answer) {
    static const QRegularExpression ansi(QStringLiteral("(windows-1252|iso-8859-1|latin1|cp1252)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QByteArray head = answer.body.left(200);
    if (ansi.match(QString::fromLatin1(answer.contentType)).hasMatch() ||
        (head.startsWith("<?xml") && ansi.match(QString::fromLatin1(head)).hasMatch()))
        return Cp1252::decode(answer.body);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(answer.body);
    return utf8.hasError() ? Cp1252::decode(answer.body) : text;
}

// An element written back as text with the escapes of our own documents, so every text and
// attribute (CR included) reads back as it was.
void appendElement(const pugi::xml_node& node, QString& out) {
    const QString name = xmlString(node.name());
    out += u'<' + name;
    for (const pugi::xml_attribute& a : node.attributes())
        out += u' ' + xmlString(a.name()) + QStringLiteral("='") +
               xmlEscapeAttribute(xmlString(a.value())) + u'\'';
    out += u'>';
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            appendElement(child, out);
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += xmlEscapeText(xmlString(child.value()));
    }
    out += QStringLiteral("</") + name + u'>';
}

QString statusText(const RemoteExchange::Answer& answer) {
    return QString::number(answer.status) +
           (answer.reason.isEmpty() ? QString() : u' ' + answer.reason);
}

}  // namespace

modRemote::modRemote(const ProgramState& state, DialogService& dialogs, Hooks hooks)
    : m_state(state), m_dialogs(dialogs), m_hooks(std::move(hooks)) {}

QString modRemote::storeAddress(const SettingsStore& store, const QString& sRegBase) {
    return store
        .ReadString(SettingsStore::Hive::CurrentUser, sRegBase + QStringLiteral("\\options"),
                    QStringLiteral("remotestore"), QString())
        .trimmed();
}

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
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + page);
    QStringList parts;
    for (const auto& [name, value] : query)
        parts << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url;
}

void modRemote::retrieveProfiles(const QString& serialNumber, const QString& location) {
    try {
        retrieve(serialNumber, location);
    } catch (const std::exception& e) {
        m_hooks.logError(kRetrieveWhere + kCrLf + errorDescription(e));
    }
}

void modRemote::retrieve(const QString& serialNumber, const QString& location) {
    const QUrl url = requestUrl(QStringLiteral("/ZEQ15/RetrieveProfile.asp"),
                                {{QStringLiteral("ZEQSerialNumber"), serialNumber},
                                 {QStringLiteral("Login"), m_state.sLogin},
                                 {QStringLiteral("Password"), m_state.sPassword}});
    RemoteExchange exchange(m_timeout);
    const RemoteExchange::Answer answer = exchange.get(url);
    if (!answer.ok())
        throw VbError::service(QStringLiteral("The remote store %1 answered %2")
                                   .arg(RemoteExchange::serverName(url), statusText(answer)));
    XmlDocument document;
    // An answer that is no XML holds no profile.
    const bool parsed = bool(document.load(answerText(answer)));
    const pugi::xpath_node_set elements =
        parsed ? document.document().select_nodes("//Profile") : pugi::xpath_node_set();
    Profile profile;
    int index = 0;
    for (const pugi::xpath_node& element : elements) {
        ++index;
        QString xml;
        appendElement(element.node(), xml);
        if (!profile.LoadProfileFromXML(xml, false)) {
            m_hooks.logError(kRetrieveWhere + kCrLf +
                             QStringLiteral("Profile %1 of the answer did not load; it was "
                                            "passed over")
                                 .arg(index));
            continue;
        }
        if (!profile.SaveProfileToDb(location))
            throw VbError::service(
                QStringLiteral("Profile %1 of the answer could not be saved").arg(index));
    }
    m_dialogs.MsgBox(QString::number(elements.size()) + QStringLiteral(" profiles retrieved."),
                     MessageStyle::vbOKOnly, QString());
}

void modRemote::SendProfiles(const QString& profileId, const QString& location) {
    try {
        send(profileId, location);
    } catch (const std::exception& e) {
        m_hooks.logError(kSendWhere + kCrLf + errorDescription(e));
    }
}

void modRemote::send(const QString& profileId, const QString& location) {
    if (location.isEmpty()) throw VbError::service(QStringLiteral("Empty database location"));
    Profile profile;
    if (!profile.LoadProfileFromDb_ID(location, qint64(ValueText::toDouble(profileId)))) {
        m_dialogs.MsgBox(QStringLiteral("Unable to load profile from the database."),
                         MessageStyle::vbExclamation, QString());
        return;
    }
    const QByteArray body =
        Cp1252::encode(profile.ProfileToXml(), Cp1252::Unmappable::NumericReference);
    const QUrl url = requestUrl(QStringLiteral("/ZEQ15/StoreProfile.asp"),
                                {{QStringLiteral("Login"), m_state.sLogin},
                                 {QStringLiteral("Password"), m_state.sPassword}});
    RemoteExchange exchange(m_timeout);
    const RemoteExchange::Answer answer =
        exchange.post(url,
                      {{"Content-type", "application/x-www-form-urlencoded"},
                       {"Content-length", QByteArray::number(body.size())}},
                      body);
    m_hooks.statusLine(answerText(answer));
    if (!answer.ok())
        throw VbError::service(QStringLiteral("The remote store %1 answered %2")
                                   .arg(RemoteExchange::serverName(url), statusText(answer)));
}

}  // namespace zeq
