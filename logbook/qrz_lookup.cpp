// The QRZ look-up window and its log-in dialog: session key, log-in, query, and the walk
// over the service's XML replies.
#include "app/form1.h"
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "logbook/lookup_replies.h"
#include "logbook/lookup_windows.h"
#include "platform/services.h"
#include "platform/web_request.h"
#include "platform/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Marks one round of requests: the outermost entry (a look-up, or the log-in dialog's
// request for a key) grants the one re-login that a "Session Timeout" may start.
struct QrzRound {
    explicit QrzRound(TForm4& f) : form(f) {
        if (form.m_depth++ == 0) form.m_reloginLeft = true;
    }
    ~QrzRound() { --form.m_depth; }
    TForm4& form;
};

namespace {

QString qrzBase() { return platform::serviceBase("VEXO_QRZ_BASE", QString::fromLatin1(logbook::kQrzRealBase)); }

// A failed request ends the look-up, and the default handler shows it naming the service.
QByteArray get(const QByteArray& address) {
    return platform::httpGet(QUrl::fromEncoded(address, QUrl::StrictMode), logbook::kLookupReplyLimit)
        .bodyOrRaise(QStringLiteral("QRZ could not be reached: "));
}

void tell(const QString& text) { platform::services().dialogs->showMessage(text); }

}  // namespace

TForm4::~TForm4() = default;

void TForm4::LookupQrz(const QString& call) {
    QrzRound round(*this);
    ClearQrzFields();
    QrzSessionKey();
    // Sent also without a key: the service's answer says why.
    QrzQuery(call);
}

QString TForm4::QrzSessionKey() {
    QrzRound round(*this);
    if (SessionKey.isEmpty()) QrzLogin();
    return SessionKey;
}

void TForm4::ClearQrzFields() {
    for (QLineEdit* e : {CallSignEdit, FirstNameEdit, LastNameEdit, Addr1Edit, CityEdit, StateEdit, ZipEdit,
                         CountryEdit, GridEdit})
        e->clear();
    Memo1->clear();
    CallUrl.clear();
}

void TForm4::QrzLogin() {
    const QString user = FormQrzLoginF ? FormQrzLoginF->UsrEdit->text() : QString();
    const QString password = FormQrzLoginF ? FormQrzLoginF->PwdEdit->text() : QString();
    if (!SessionKey.isEmpty()) return;
    m_xml.reset();
    m_xml = std::make_unique<logbook::XmlReply>(get(logbook::qrzLoginAddress(qrzBase(), user, password)));
    walkReply(QString(), false);
}

void TForm4::QrzQuery(const QString& call) {
    m_xml.reset();
    m_xml = std::make_unique<logbook::XmlReply>(get(logbook::qrzQueryAddress(qrzBase(), SessionKey, call)));
    walkReply(call, true);
}

void TForm4::walkReply(const QString& call, bool query) {
    logbook::XmlReply& xml = *m_xml;
    xml.setPath(QStringLiteral("/"));
    const QString root = xml.element();
    xml.setPath(QLatin1Char('/') + root + QStringLiteral("/[1]"));
    const QString first = xml.element();
    m_stopWalk = false;
    if (query && first == QLatin1String("Callsign")) {
        xml.setPath(QLatin1Char('/') + root + QStringLiteral("/Callsign"));
        const int n = xml.childCount();
        for (int i = 1; i <= n; ++i) {
            xml.setPath(QStringLiteral("/QRZDatabase/Callsign/[%1]").arg(i));
            HandleQrzCallsignElement(xml.element());
        }
        show();
        raise();
        activateWindow();
        CloseFormButton->setFocus(Qt::OtherFocusReason);
        StatusBar1->setPanelText(0, QStringLiteral("Call:  ") + call);
        StatusBar1->setPanelText(1, QrzAzimuthText());
        StatusBar1->setPanelText(2, QrzDistanceText());
    } else if (first == QLatin1String("Session")) {
        xml.setPath(QLatin1Char('/') + root + QStringLiteral("/Session"));
        const int n = xml.childCount();
        for (int i = 1; i <= n && !m_stopWalk; ++i) {
            m_xml->setPath(QStringLiteral("/QRZDatabase/Session/[%1]").arg(i));
            HandleQrzSessionElement(m_xml->element());
        }
    }
    // Any other first element is no answer to act on.
}

void TForm4::HandleQrzSessionElement(const QString& name) {
    const QString text = m_xml->text();
    Memo1->appendPlainText(name + QStringLiteral("::") + text);
    if (name == QLatin1String("Key")) {
        SessionKey = text;
        return;
    }
    if (name != QLatin1String("Error")) return;
    if (text == QLatin1String("Session Timeout")) {
        SessionKey.clear();
        // The re-login's own reply may say the same: that only drops the key, or the two
        // would ask each other for ever.
        if (m_inRelogin) return;
        tell(QStringLiteral("QRZ Session Timeout!"));
        if (m_reloginLeft) {
            m_reloginLeft = false;
            m_inRelogin = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{m_inRelogin};
            QrzLogin();
        }
        done(QDialog::Rejected);
        // The log-in replaced the reply being walked: nothing of it is left to read.
        m_stopWalk = true;
    } else if (text.left(10) == QLatin1String("Not found:")) {
        SessionKey.clear();
        tell(QStringLiteral("QRZ : ") + text);
    } else if (text == QLatin1String("Username/password incorrect") ||
               text == QLatin1String("Username / password required")) {
        SessionKey.clear();
        if (FormQrzLoginF) {
            FormQrzLoginF->UsrEdit->clear();
            FormQrzLoginF->PwdEdit->clear();
        }
        tell(QStringLiteral("QRZ : ") + text);
    }
}

void TForm4::HandleQrzCallsignElement(const QString& name) {
    const QString text = m_xml->text();
    Memo1->appendPlainText(name + QStringLiteral("::") + text);
    if (name == QLatin1String("url")) {
        CallUrl = text;
        return;
    }
    const std::pair<const char*, QLineEdit*> bound[] = {
        {"call", CallSignEdit}, {"grid", GridEdit}, {"fname", FirstNameEdit}, {"name", LastNameEdit},
        {"addr1", Addr1Edit},   {"addr2", CityEdit}, {"state", StateEdit},    {"zip", ZipEdit},
        {"country", CountryEdit}, {"land", CountryEdit}};
    for (const auto& [element, edit] : bound)
        if (name == QLatin1String(element)) edit->setText(text);
}

QString TForm4::QrzAzimuthText() { return logbook::stationAzimuthText(GridEdit->text()); }
QString TForm4::QrzDistanceText() { return logbook::stationDistanceText(GridEdit->text()); }

void TForm4::CloseFormButtonClick() { close(); }
void TForm4::CancelButtonClick() { close(); }
void TForm4::CallUrlLabelClick() {}

void TForm4::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm4::FormClose() { logbook::handLocatorToEntry(GridEdit->text()); }

void TFormQrzLoginF::FormActivate() {
    UsrEdit->setText(Form1 ? Form1->GetQrzUser() : QrzUserName);
    PwdEdit->setText(Form1 ? Form1->GetQrzPassword() : QrzPassword);
    UsrEdit->setFocus(Qt::OtherFocusReason);
}

void TFormQrzLoginF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}
