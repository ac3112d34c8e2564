/*
 * Fills the shell's set of replaceable services with defaults and answers access questions from
 * it. The constructor binds the callbacks to framework functions, Qt calls, services looked up in
 * shellModules(), or a local record of the request. AccessLocal depends on Connected and Rights,
 * DeveloperServer on Rights alone, so replacing those members changes the answers. Callers of
 * shellServices() share one instance.
 */
#include "ShellServices.h"

#include "IniFile.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "PortalWebApi.h"
#include "ShellModules.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace xp {
namespace {

// A plain check list over the query: the first column is the key, the
// others make the line.
bool plainSelectValues(const QString &, const QString &, const QString &Query, const QString &Caption,
                       QList<int> &Keys)
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return false;
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(Query);
    QDialog dialog;
    dialog.setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ValuesList"));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setProperty("cancel", true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    q->First();
    while (!q->Eof()) {
        QStringList parts;
        // Field 0 is the key and stays out of the text: a row (7, "A", "B") shows "A, B" and keeps
        // 7 under UserRole.
        for (int i = 1; i < q->FieldCount(); ++i)
            parts.append(q->Fields()[i]->AsString());
        auto *item = new QListWidgetItem(parts.join(QStringLiteral(", ")), list);
        item->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        q->Next();
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Cleared only after acceptance, so a cancel leaves the caller's list as it was; OK with
    // nothing ticked returns true and an empty list.
    Keys.clear();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            Keys.append(list->item(i)->data(Qt::UserRole).toInt());
    return true;
}

// The rights cache of the form framework.
class TLocalRightsCache : public TMenuRightsCache
{
public:
    QString AccessObjecLocal(const QString &Group, const QString &Section) override
    {
        // The leading :: reaches the global function; without it the method would call itself
        // without end.
        return ::AccessObjecLocal(Group, Section);
    }
    void LoadLocalRasdels() override { ::LoadLocalRasdels(); }
    bool IsDeveloperServer() override { return ::IsDeveloperServer(); }
};

} // namespace

TShellServices::TShellServices()
{
    // The data module is fetched anew on each call, so a connection made after construction
    // counts.
    Connected = [] {
        TxpDataModule *dm = xpDataModule();
        return dm && dm->qdmConnection() && dm->qdmConnection()->Connected();
    };
    // Static because Rights is a plain pointer that must stay valid after the constructor returns.
    static TLocalRightsCache localRights;
    Rights = &localRights;
    // A setting beside the development hosts, not a built-in name.
    DeveloperLogin = TIniFile(GetSettingsFileName()).ReadString(QStringLiteral("Options"), QStringLiteral("DeveloperLogin"), QString());
    GetAccess = [](const QString &Group, const QString &Section) { return ::GetAccess(Group, Section); };
    // The picker a module registered; without one, all faculties.
    SelectFaculty = [](QWidget *) {
        const auto picker = shellModules().Service<TFacultyPicker>();
        return picker ? (*picker)() : 0;
    };
    SelectValues = plainSelectValues;
    // The lambda captures this, so a copied TShellServices would still append to the ReportCalls
    // of the original.
    ShowReportWithParam = [this](const TReportRequest &Call) { ReportCalls.append(Call); };
    PreviewPreparedReport = [this] { ++PreviewCalls; };
    RequestAuthToken = [](const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                          QString &Token) { return ::RequestAuthToken(Url, Path, Login, Password, Token); };
    OpenUrl = [](const QString &Url) { return QDesktopServices::openUrl(QUrl(Url)); };
    StartProcess = [](const QString &Program, const QStringList &Arguments) {
        return QProcess::startDetached(Program, Arguments);
    };
    // The administration's password change, when it is built.
    ChangeUserPassword = [](qint32 Mid, const QString &Login) {
        // The service is looked up at call time, so constructing TShellServices does not itself
        // need the module registry.
        if (const auto change = shellModules().Service<TPasswordChange>())
            return (*change)(Mid, Login);
        shellAccess().ModuleMissing(QStringLiteral("ChangeUserPassword"));
        return false;
    };
    // The journal keeps the range locks and provides their release; without
    // it there are none.
    RangeLockReleaseAll = [] {
        if (const auto release = shellModules().Service<TRangeLockRelease>())
            (*release)();
    };
    SelectFolder = [](QWidget *Owner, const QString &Caption) {
        return QFileDialog::getExistingDirectory(Owner, Caption);
    };
}

TShellServices::~TShellServices() = default;

QString TShellServices::AccessLocal(const QString &Group, const QString &Section) const
{
    // Connected is tested before it is called, since calling an empty std::function throws. When a
    // piece is missing the answer is no access, and the cache is not asked.
    if (!Rights || !Connected || !Connected())
        return QStringLiteral("Нет");
    return Rights->AccessObjecLocal(Group, Section);
}

bool TShellServices::DeveloperServer() const
{
    return Rights && Rights->IsDeveloperServer();
}

bool TShellServices::IsDeveloperLogin(const QString &Login) const
{
    // The emptiness check keeps an empty Login from matching an unset DeveloperLogin.
    return !DeveloperLogin.isEmpty() && Login == DeveloperLogin;
}

TShellServices &shellServices()
{
    // Built on the first call, which is also when DeveloperLogin is read from the settings file; a
    // later change there is not picked up.
    static TShellServices services;
    return services;
}

} // namespace xp
