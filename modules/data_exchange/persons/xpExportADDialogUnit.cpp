#include "xpExportADDialogUnit.h"

#include "Exception.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#ifdef QOVA_HAVE_LDAP
#include <ldap.h>
#endif

TPasswordRandom::~TPasswordRandom() = default;
TDomainDirectory::~TDomainDirectory() = default;
TAccountCommands::~TAccountCommands() = default;

namespace {

const char *const PasswordClasses[] = {"23456789", "abcdefghjkmnpqrstuvwxyz", "ABCDEFGHJKLMNPQRSTUVWXYZ"};

// A command that neither ends nor fails in this time counts as failed.
constexpr int AccountCommandTimeoutMs = 60000;

class TSystemPasswordRandom : public TPasswordRandom
{
public:
    int Uniform(int N) override { return N <= 1 ? 0 : int(QRandomGenerator::system()->bounded(quint32(N))); }
};

// The directory through OpenLDAP's client: the user objects' common names
// under the container on the server that the domain names.
class TLdapDirectory : public TDomainDirectory
{
public:
    bool ListUsers(const QString &Domain, const QString &Base, QStringList &Users, QString &Error) override
    {
#ifdef QOVA_HAVE_LDAP
        LDAP *ld = nullptr;
        const QByteArray uri = QByteArrayLiteral("ldap://") + Domain.toUtf8();
        int rc = ldap_initialize(&ld, uri.constData());
        const auto fail = [&](int Code) {
            Error = QString::fromUtf8(ldap_err2string(Code));
            return false;
        };
        if (rc != LDAP_SUCCESS)
            return fail(rc);
        const auto unbind = qScopeGuard([ld] { ldap_unbind_ext_s(ld, nullptr, nullptr); });
        const int version = LDAP_VERSION3;
        ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
        ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        struct berval anonymous = {0, nullptr};
        rc = ldap_sasl_bind_s(ld, nullptr, LDAP_SASL_SIMPLE, &anonymous, nullptr, nullptr, nullptr);
        if (rc != LDAP_SUCCESS)
            return fail(rc);
        char cn[] = "cn";
        char *attributes[] = {cn, nullptr};
        LDAPMessage *result = nullptr;
        struct timeval limit = {30, 0};
        rc = ldap_search_ext_s(ld, Base.toUtf8().constData(), LDAP_SCOPE_ONELEVEL, "(objectClass=user)", attributes, 0,
                               nullptr, nullptr, &limit, 0, &result);
        const auto free = qScopeGuard([&result] {
            if (result)
                ldap_msgfree(result);
        });
        if (rc != LDAP_SUCCESS)
            return fail(rc);
        for (LDAPMessage *e = ldap_first_entry(ld, result); e; e = ldap_next_entry(ld, e)) {
            berval **values = ldap_get_values_len(ld, e, "cn");
            if (!values)
                continue;
            for (int i = 0; values[i]; ++i)
                Users << QString::fromUtf8(values[i]->bv_val, int(values[i]->bv_len));
            ldap_value_free_len(values);
        }
        return true;
#else
        Q_UNUSED(Domain)
        Q_UNUSED(Base)
        Q_UNUSED(Users)
        Error = QStringLiteral("Клиент каталога в этой сборке отсутствует.");
        return false;
#endif
    }
};

class TProcessCommands : public TAccountCommands
{
public:
    TResult Run(const QString &Program, const QStringList &Arguments) override
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Program, Arguments);
        if (!process.waitForStarted())
            return {false, int(process.error())};
        if (!process.waitForFinished(AccountCommandTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {true, -1};
        }
        return {true, process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
    }
};

struct TSeams
{
    TPasswordRandom *Random = nullptr;
    TDomainDirectory *Directory = nullptr;
    TAccountCommands *Commands = nullptr;
};

TSeams &seams()
{
    static TSeams s;
    return s;
}

TPasswordRandom &passwordRandom()
{
    static TSystemPasswordRandom system;
    return seams().Random ? *seams().Random : system;
}

TDomainDirectory &domainDirectory()
{
    static TLdapDirectory ldap;
    return seams().Directory ? *seams().Directory : ldap;
}

TAccountCommands &accountCommands()
{
    static TProcessCommands process;
    return seams().Commands ? *seams().Commands : process;
}

// The integer value of an option (bytea), or Default.
int optionNumber(const QString &Name, int Default)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("SELECT Value FROM Options WHERE Name=%1 ").arg(SqlStringLiteral(Name)));
    if (v.isNull())
        return Default;
    bool ok = false;
    const int value = QString::fromUtf8(v.toByteArray()).trimmed().toInt(&ok);
    return ok ? value : Default;
}

// Only whole numbers go into the statements.
QString normalisedIds(const QString &Ids)
{
    QStringList keys;
    for (const QString &part : Ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 key = part.trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(key);
    }
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(QLatin1Char(','));
}

const QString UsersListError = QStringLiteral(
    "Произошла ошибка при запросе списка пользователей домена. Возможно, приложение запущено не на контроллере домена, "
    "либо ошибка в имени домена.\r\n");

} // namespace

void SetExportADSeams(TPasswordRandom *Random, TDomainDirectory *Directory, TAccountCommands *Commands)
{
    seams() = {Random, Directory, Commands};
}

void DropPasswordTables()
{
    // Called from scope guards: nothing may leave it.
    try {
        dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS temp_pass;"));
        dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_pass_values;"));
    } catch (const std::exception &e) {
        qWarning("the password tables could not be dropped: %s", e.what());
    }
}

TxpExportADDialog::TxpExportADDialog(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpExportADDialog::buildUi()
{
    setObjectName(QStringLiteral("xpExportADDialog"));
    setWindowTitle(QStringLiteral("Пароли/Экспорт в Active Directory"));
    auto *layout = new QVBoxLayout(ClientArea());
    cbxCreateNewPasswords = new QCheckBox(QStringLiteral("Создать новые пароли"), ClientArea());
    cbxCreateNewPasswords->setObjectName(QStringLiteral("cbxCreateNewPasswords"));
    cbxCreateNewPasswords->setChecked(true);
    cbxExportAD = new QCheckBox(QStringLiteral("Экспортировать в Active Directory"), ClientArea());
    cbxExportAD->setObjectName(QStringLiteral("cbxExportAD"));
    layout->addWidget(cbxCreateNewPasswords);
    layout->addWidget(cbxExportAD);
    auto *grid = new QGridLayout;
    lblDomain = new QLabel(QStringLiteral("Домен"), ClientArea());
    lblDomain->setObjectName(QStringLiteral("lblDomain"));
    edtDomain = new QLineEdit(ClientArea());
    edtDomain->setObjectName(QStringLiteral("edtDomain"));
    edtDomain->setMinimumWidth(240);
    lblDomain->setBuddy(edtDomain);
    lblGroup = new QLabel(QStringLiteral("Добавить в группу"), ClientArea());
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    edtGroup = new QLineEdit(ClientArea());
    edtGroup->setObjectName(QStringLiteral("edtGroup"));
    edtGroup->setMinimumWidth(240);
    lblGroup->setBuddy(edtGroup);
    grid->addWidget(lblDomain, 0, 0);
    grid->addWidget(edtDomain, 0, 1);
    grid->addWidget(lblGroup, 1, 0);
    grid->addWidget(edtGroup, 1, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), ClientArea());
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnOKClick"), [this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(cbxCreateNewPasswords, &QCheckBox::toggled, this, [this] { cbxCreateNewPasswordsClick(); });
    connect(cbxExportAD, &QCheckBox::toggled, this, [this] { cbxExportADClick(); });
}

void TxpExportADDialog::updateButtons()
{
    btnOK->setEnabled(cbxCreateNewPasswords->isChecked() || cbxExportAD->isChecked());
}

void TxpExportADDialog::cbxCreateNewPasswordsClick()
{
    updateButtons();
}

void TxpExportADDialog::cbxExportADClick()
{
    const bool on = cbxExportAD->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblDomain), static_cast<QWidget *>(edtDomain),
                       static_cast<QWidget *>(lblGroup), static_cast<QWidget *>(edtGroup)})
        w->setEnabled(on);
    for (QLineEdit *edit : {edtDomain, edtGroup}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
        edit->setPalette(p);
    }
    updateButtons();
}

void TxpExportADDialog::Execute(const QString &PeopleList, bool ForStudents, int SchoolYear)
{
    bool passwords = false;
    {
        TxpExportADDialog dialog;
        dialog.PeopleList = normalisedIds(PeopleList);
        dialog.ForStudents = ForStudents;
        dialog.SchoolYear = SchoolYear;
        dialog.cbxExportADClick();
        if (dialog.ShowModal() != mrOk)
            return;
        passwords = dialog.cbxCreateNewPasswords->isChecked();
    }
    if (!passwords) {
        program_messages::Information(QStringLiteral("Экспорт завершён."));
        return;
    }
    // The passwords in the clear go with the report, whatever it does.
    const auto drop = qScopeGuard([] { DropPasswordTables(); });
    TxpMemParamManager params, texts;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    params.SetParam(QStringLiteral("ForStudents"), ForStudents ? QStringLiteral("1") : QStringLiteral("0"));
    xp::ShowReportWithParam(QStringLiteral("Список логинов и новых паролей"), params, &texts);
}

void TxpExportADDialog::readOptions()
{
    m_case = optionNumber(QStringLiteral("password_case"), 0);
    // One position at least, no more than the pattern holds; with upper case
    // a digit and an upper-case letter need two.
    m_length = std::clamp(optionNumber(QStringLiteral("password_length"), 6), 1, PatternSize);
    if (m_case > 0)
        m_length = std::max(m_length, 2);
}

void TxpExportADDialog::ShufflePasswordPattern()
{
    TPasswordRandom &r = passwordRandom();
    const int digits = 1 + r.Uniform(m_length - m_case - 1);
    const int upper = m_case <= 0 ? 0 : 1 + r.Uniform(m_length - digits - 1);
    for (int k = 0; k < m_length; ++k)
        m_pattern[size_t(k)] = k < digits ? 0 : (k < digits + upper ? 2 : 1);
    for (int j = 2; j <= m_length; ++j)
        std::swap(m_pattern[size_t(j - 1)], m_pattern[size_t(r.Uniform(j))]);
}

QString TxpExportADDialog::GeneratePasswords()
{
    // The column is as wide as the longest pattern.
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmp_pass_values; CREATE TEMPORARY TABLE tmp_pass_values (mid int, "
                                 "pass1 character varying(100), constraint tmp_pass_primary primary key(mid) ); ");
    readOptions();
    ShufflePasswordPattern();
    TPasswordRandom &r = passwordRandom();
    std::unique_ptr<TqdmQuery> q(
        dataModule().CreateDataSetFromSQL(QStringLiteral("select mid from people where mid in (%1)").arg(PeopleList)));
    for (q->First(); !q->Eof(); q->Next()) {
        QString password;
        for (int k = 0; k < m_length; ++k) {
            const char *chars = PasswordClasses[m_pattern[size_t(k)]];
            password += QLatin1Char(chars[r.Uniform(int(qstrlen(chars)))]);
        }
        sql += xp::format(QStringLiteral("\r\nINSERT INTO tmp_pass_values(mid,pass1) values (%s,%s); "),
                          {q->Fields()[0]->AsString(), SqlStringLiteral(password)});
        if (r.Uniform(8) == 0)
            ShufflePasswordPattern();
    }
    return sql;
}

void TxpExportADDialog::makePasswords()
{
    TxpFindIndicatorForm indicator(this);
    indicator.SetTitle(QStringLiteral("Создание паролей"));
    indicator.SetMax(5);
    indicator.show();
    const auto close = qScopeGuard([&indicator] { indicator.close(); });
    try {
        dataModule().ExecuteSQL(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto; "));
    } catch (const std::exception &) {
        // The extension may be there already, or the user may not create it.
    }
    indicator.MoveBy(1);
    const QString fill = GeneratePasswords();
    indicator.MoveBy(1);
    dataModule().ExecuteSQL(fill);
    indicator.MoveBy(1);
    const QString login = xp::format(
        QStringLiteral("CASE WHEN coalesce(P.login,'') IN ('','<Авто>') THEN NewLogin(%s, P.mid) ELSE P.login END"),
        {SqlStringLiteral(ForStudents ? QStringLiteral("u") : QStringLiteral("a"))});
    QString select;
    if (ForStudents)
        select = xp::format(
            QStringLiteral(
                "SELECT DISTINCT P.mid, xp_f_get_mid_fio(P.mid, 0) AS Student, coalesce(gh.name, '-')::VARCHAR(100) AS "
                "groupname, %0:s AS Login, v.pass1 AS student_pass FROM people P JOIN tmp_pass_values v ON v.mid = P.mid "
                "JOIN xp_personal_file pf ON pf.mid = P.mid LEFT JOIN groupuser gu ON gu.mid = P.mid AND gu.gid IN "
                "(SELECT gid FROM groupname WHERE cid=-1 AND xp_is_main_group(owner_gid)) LEFT JOIN LATERAL (SELECT h.name FROM "
                "group_history h JOIN school_year y ON y.xp_key = h.school_year WHERE h.gid = gu.gid AND (%1:d = 0 OR "
                "h.school_year = %1:d) ORDER BY y.begdate DESC LIMIT 1) gh ON true WHERE P.mid IN (%2:s);"),
            {login, SchoolYear, PeopleList});
    else
        select = xp::format(QStringLiteral("SELECT P.mid, xp_f_get_mid_fio(P.mid, 0) AS Student, '-'::VARCHAR(100) AS "
                                           "groupname, %0:s AS Login, v.pass1 AS student_pass FROM people P JOIN "
                                           "tmp_pass_values v ON v.mid = P.mid WHERE P.mid IN (%1:s);"),
                            {login, PeopleList});
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS temp_pass; CREATE TEMP TABLE temp_pass AS ") + select);
    indicator.MoveBy(1);
    dataModule().ExecuteSQL(QStringLiteral(
        "UPDATE people p SET password='*'||upper(encode(digest(digest(v.student_pass::character varying,'sha1'), 'sha1'), "
        "'hex')), password_md5=NULL, password_parent=NULL, password_parent_md5=NULL, login_parent=NULL, login=v.login "
        "FROM temp_pass v WHERE p.mid = v.mid;"));
    indicator.MoveBy(1);
}

QString TxpExportADDialog::EscapeDnValue(const QString &Value)
{
    QString out;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value.at(i);
        const bool special = QStringLiteral("\",+;<>\\=").contains(c);
        const bool edge = (i == 0 && (c == QLatin1Char(' ') || c == QLatin1Char('#'))) ||
                          (i == Value.size() - 1 && c == QLatin1Char(' '));
        if (c == QChar(0))
            out += QStringLiteral("\\00");
        else {
            if (special || edge)
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QString TxpExportADDialog::QuoteArgument(const QString &Value)
{
    QString out = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : Value) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            out += QString(2 * backslashes + 1, QLatin1Char('\\'));
            out += c;
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
            out += c;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled too.
    out += QString(2 * backslashes, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

bool TxpExportADDialog::IsDomainName(const QString &Domain)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9-]{1,63}(\\.[A-Za-z0-9-]{1,63})*$"));
    return name.match(Domain).hasMatch();
}

QString TxpExportADDialog::DomainComponents(const QString &Domain)
{
    QStringList parts;
    for (const QString &label : Domain.split(QLatin1Char('.')))
        parts << QStringLiteral("DC=") + EscapeDnValue(label);
    return parts.join(QLatin1Char(','));
}

bool TxpExportADDialog::readDomainUsers()
{
    m_domain = edtDomain->text().trimmed();
    if (m_domain.isEmpty()) {
        edtDomain->setFocus();
        program_messages::Warning(QStringLiteral("Укажите домен."));
        return false;
    }
    qryUsers.clear();
    QString error;
    // Only a DNS name reaches the directory and the names.
    if (!IsDomainName(m_domain))
        error = QStringLiteral("Имя домена должно состоять из букв, цифр и дефисов, разделённых точками.");
    else if (domainDirectory().ListUsers(m_domain, QStringLiteral("CN=Users,") + DomainComponents(m_domain), qryUsers,
                                         error))
        return true;
    program_messages::ErrorReport(UsersListError + error);
    return false;
}

bool TxpExportADDialog::exportAccounts()
{
    const bool passwords = cbxCreateNewPasswords->isChecked();
    const QString components = DomainComponents(m_domain);
    const QString group = edtGroup->text().trimmed();
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT\r\n  P.Login, %s AS Pass, P.FirstName, P.Patronymic, P.LastName, "
                                  "xp_f_get_mid_fio(P.mid, 0) AS DisplayName,\r\n  PF.\"Phone Work\", PF.\"EMail\", "
                                  "PF.\"Phone home\", PF.\"Phone cell\"\r\nFROM people P\r\n%s LEFT OUTER JOIN "
                                  "xp_personal_file PF ON PF.mid = P.mid\r\n"),
                   {passwords ? QStringLiteral("T.student_pass") : QStringLiteral("''"),
                    passwords ? QStringLiteral("INNER JOIN temp_pass T ON T.mid = P.mid") : QString()}) +
        QStringLiteral("WHERE P.mid IN (") + PeopleList + QStringLiteral(");")));
    for (q->First(); !q->Eof(); q->Next()) {
        const auto field = [&q](int I) { return q->Fields()[I]->AsString(); };
        const QString login = field(0);
        TAccountCommand command;
        command.Program = qryUsers.contains(login, Qt::CaseInsensitive) ? QStringLiteral("dsmod") : QStringLiteral("dsadd");
        const QString dn = QStringLiteral("CN=") + EscapeDnValue(login) + QStringLiteral(",CN=Users,") + components;
        command.Arguments << QStringLiteral("user") << dn;
        command.ShownLine = QStringLiteral("user ") + QuoteArgument(dn);
        const auto option = [&command](const QString &Name, const QString &Value, bool Shown) {
            command.Arguments << Name << Value;
            if (Shown)
                command.ShownLine += QLatin1Char(' ') + Name + QLatin1Char(' ') + QuoteArgument(Value);
        };
        const QString patronymic = field(3);
        if (!field(2).isEmpty())
            option(QStringLiteral("-fn"), field(2), true);
        if (!patronymic.isEmpty())
            option(QStringLiteral("-mi"), patronymic.left(1) + QLatin1Char('.'), true);
        if (!field(4).isEmpty())
            option(QStringLiteral("-ln"), field(4), true);
        if (!field(5).isEmpty())
            option(QStringLiteral("-display"), field(5), true);
        // The password never goes into a shown or logged text.
        if (passwords)
            option(QStringLiteral("-pwd"), field(1), false);
        const char *const contacts[] = {"-tel", "-email", "-hometel", "-mobile"};
        for (int i = 0; i < 4; ++i)
            if (!field(6 + i).isEmpty())
                option(QString::fromLatin1(contacts[i]), field(6 + i), true);
        if (!group.isEmpty() && command.Program == QLatin1String("dsadd"))
            option(QStringLiteral("-memberof"),
                   QStringLiteral("CN=") + EscapeDnValue(group) + QStringLiteral(",CN=Users,") + components, true);
        const TAccountCommands::TResult result = accountCommands().Run(command.Program, command.Arguments);
        // A failed start keeps its code; a command that ran and failed shows its exit code.
        if (!result.Started || result.Code != 0) {
            program_messages::ErrorReport(xp::format(QStringLiteral("Произошла ошибка(%0:d) при экпорте в Active Directory.\r\n%1:s "
                                                      "%2:s\r\nЭкспорт остановлен."),
                                       {result.Code, command.Program, command.ShownLine}));
            return false;
        }
    }
    return true;
}

void TxpExportADDialog::btnOKClick()
{
    const bool passwords = cbxCreateNewPasswords->isChecked();
    const bool domain = cbxExportAD->isChecked();
    if (passwords &&
        !program_messages::ConfirmYesNo(QStringLiteral("Вы действительно хотите создать новые пароли по отмеченным личным делам?")))
        return;
    if (domain && !readDomainUsers())
        return;
    // Until the dialog closes with OK for the report, no path leaves the
    // passwords in the clear in the connection's tables.
    auto drop = qScopeGuard([] { DropPasswordTables(); });
    if (!passwords)
        drop.dismiss();
    if (passwords)
        makePasswords();
    if (domain && !exportAccounts() && !passwords)
        return;
    drop.dismiss();
    SetModalResult(mrOk);
}

void registerExportADDialog(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    // The dialog runs here; the report follows when it is gone. Nothing to show afterwards.
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TxpExportADDialog::Execute(r.Ids, r.Mode == 1, r.KeyValue.toInt());
        return nullptr;
    };
    Registry.RegisterForm(QStringLiteral("TxpExportADDialog"), entry);
}
