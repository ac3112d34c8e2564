// The menus of the main window and the module commands behind their items.

#include "ApplicationMainFormLists.h"
#include "ApplicationMainFormSql.h"
#include "ApplicationMainFormSupport.h"
#include "ApplicationMainFormTables.h"
#include "ApplicationMainFormUnit.h"
#include "Format.h"
#include "PoTranslator.h"
#include "ShellModules.h"
#include "ShellServices.h"
#include "WindowRun.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

namespace {

using mainform::dialogs;
using mainform::dm;
using mainform::user;

// Runs the nested message loop until the form is closed or gone.
void waitWhileVisible(QWidget *form)
{
    xp::runWhileShown(form);
}

// Dialogs too: a form that closes itself while it is being shown (its show
// handlers process events) would leave QDialog::exec running a loop with no
// window, and the program hung.
void showModal(QWidget *form)
{
    // The modality has to be set before show(), because Qt does not apply a change of it to a
    // window that is already visible.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    waitWhileVisible(form);
}

// The single-instance forms (mode S) by class name.
QHash<QString, QPointer<QWidget>> &singleForms()
{
    // Each value is a QPointer, so an entry turns null by itself when its form is destroyed, and a
    // lookup then gives the same result as no entry at all.
    static QHash<QString, QPointer<QWidget>> forms;
    return forms;
}

// A command row gives this as a value to ask for the clicked item's caption. Only a value equal to
// the whole marker is replaced, not text that contains it.
const QString kItemCaption = QStringLiteral("@item");

// The typed request of the values a command gives by name; a name the
// request has no value of is a fault of the command table or its caller.
xp::TFormRequest formRequest(const QString &Name, QWidget *Owner, const QVariantMap &Values)
{
    xp::TFormRequest r;
    r.Name = Name;
    r.Owner = Owner;
    // The first value that is refused ends the build with an exception. No form is created here,
    // so bindCommands can also call this just to check a row of its table.
    for (auto i = Values.begin(); i != Values.end(); ++i)
        if (!xp::SetFormRequestValue(r, i.key(), i.value()))
            throw std::runtime_error(("no value " + i.key() + " of that type in the request of " + Name).toStdString());
    return r;
}

} // namespace

// --- menus

void TApplicationMainForm::buildMenus()
{
    // Parents are looked up by name. The map starts with the seven top menus and grows with each
    // submenu added below, so a submenu's row must come before the rows that name it as Parent;
    // otherwise the build stops with an exception.
    QHash<QString, QMenu *> menus{{QStringLiteral("pMenu1"), pMenu1}, {QStringLiteral("pMenu2"), pMenu2},
                                  {QStringLiteral("pMenu3"), pMenu3}, {QStringLiteral("pMenu4"), pMenu4},
                                  {QStringLiteral("pMenu5"), pMenu5}, {QStringLiteral("pMenu6"), pMenu6},
                                  {QStringLiteral("pMenu7"), pMenu7}};
    for (const xp::TMenuRow &row : xp::mainMenuRows()) {
        QMenu *parent = menus.value(row.Parent);
        if (!parent)
            throw std::runtime_error(("main_menu.tsv: no menu " + row.Parent).toStdString());
        // '-' is a separator and 'M' a submenu, and every other kind becomes a clickable item.
        // Separators and items are not put in the map, so no row can use them as a parent.
        if (row.Kind == '-')
            parent->addSeparator();
        else if (row.Kind == 'M')
            menus.insert(row.Name, addMenu(parent, row.Name, row.Caption));
        else
            addItem(parent, row.Name, row.Caption, row.Tag);
    }
}

// --- the opener of the module commands

bool TApplicationMainForm::schedulingEditorOpen() const
{
    // Goes by the module class name of the windows on screen, so an editor counts however it was
    // opened. A hidden one does not count.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString cls = xp::moduleClassName(w);
        if ((cls == QLatin1String("TxpqdmSchedulingForm") || cls == QLatin1String("TxpSchedulingGroupForm"))
            && w->isVisible())
            return true;
    }
    return false;
}

// Shorthand for callers that have their values by name: it builds the typed request, with the main
// window as owner, and passes it on. Mode must not be empty, since only its first character is
// read. A wrong value name throws before the connection is checked or a form is made.
void TApplicationMainForm::openForm(const QString &Name, const QString &Mode, const QVariantMap &Args,
                                    bool CheckConnection, bool Refresh)
{
    OpenModuleForm(formRequest(Name, this, Args), Mode.at(0), CheckConnection, Refresh);
}

// Mode decides how long the call lasts and who frees the form. 'N' returns as soon as the form is
// shown and leaves it alive. 'S' keeps one form per name, 'M' shows it modally, and any other
// letter, such as the 'W' used below, shows it without modality. Those three wait in a nested loop
// until the form closes and then free it.
void TApplicationMainForm::OpenModuleForm(const xp::TFormRequest &Request, QChar Mode, bool CheckConnection,
                                          bool Refresh)
{
    const QString &Name = Request.Name;
    // Comes first, so it also runs when the call will do no more than raise a form that is already
    // open.
    if (CheckConnection)
        dm().CheckConnected();
    if (Mode == u'S') {
        // The form is still being waited for by the call that opened it, so this one only brings
        // it to the front and returns, without a refresh and without taking ownership.
        if (QWidget *open = singleForms().value(Name)) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // The two scheduling editors exclude each other as well as themselves: while either is
    // visible, a request for the other ends with the message, whatever the mode.
    if ((Name == QLatin1String("TxpqdmSchedulingForm") || Name == QLatin1String("TxpSchedulingGroupForm"))
        && schedulingEditorOpen()) {
        if (TUserDialogs *d = dialogs())
            d->ShowInformation(QStringLiteral("Уже открыто окно редактирования расписания"));
        return;
    }
    const xp::TModuleRegistry &registry = xp::shellModules();
    // The entry is looked up apart from CreateForm for two reasons: a missing module gets its own
    // report, and the entry holds the optional Refresh callback used after the form is shown.
    const xp::TFormEntry *entry = registry.FindForm(Name);
    if (!entry) {
        xp::shellAccess().ModuleMissing(Name);
        return;
    }
    QWidget *form = registry.CreateForm(Request);
    if (!form)
        return;
    // The early return keeps the form out of the unique_ptr below, which would destroy it at the
    // end of this call.
    if (Mode == u'N') {
        form->show();
        if (Refresh && entry->Refresh)
            entry->Refresh(form);
        return;
    }
    // Whatever happens while it is open, the form is freed here.
    std::unique_ptr<QWidget> owned(form);
    // The nested loop can destroy the form, for example together with its parent. The QPointer
    // then turns null, and that is how the end of the method knows the unique_ptr no longer has
    // anything to delete.
    QPointer<QWidget> guard(form);
    const bool single = Mode == u'S';
    // Declared after the owner, so it is destroyed before it: the name leaves the table first and
    // the form is deleted next. It also runs when an exception leaves the method, and it holds its
    // own copy of Name.
    const auto clearSingle = qScopeGuard([single, Name] {
        if (single)
            singleForms().remove(Name);
    });
    // Registered before the form is shown, because a second request can arrive from inside the
    // nested loop and must find it there.
    if (single)
        singleForms().insert(Name, form);
    // The modal branch does not call Refresh, so the Refresh argument has no effect for 'M'.
    if (Mode == u'M') {
        showModal(form);
    } else {
        form->show();
        if (Refresh && entry->Refresh)
            entry->Refresh(form);
        waitWhileVisible(form);
    }
    // The form is already destroyed here, and letting the unique_ptr delete it again would be a
    // double free.
    if (!guard)
        owned.release();
}

// Entry point for a menu item's command by item name. Commands registered by modules win over
// m_commands, and a name found in neither does nothing. Both run through Guard under the item name
// plus "Click", so mntCards runs as "mntCardsClick".
void TApplicationMainForm::RunCommand(const QString &Name)
{
    // A module's own command takes its item over from the shell's table.
    if (const xp::TMenuCommand *own = xp::shellModules().FindCommand(Name)) {
        QAction *item = MenuItem(Name);
        const xp::TCommandRequest request{Name, this, item ? item->property("Tag").toInt() : 0};
        // The command is copied before the call, so it does not depend on the registry entry
        // staying in place while it runs. The lambda refers to these locals, which requires Guard
        // to run it before returning.
        const xp::TMenuCommand command = *own;
        Guard(Name + QStringLiteral("Click"), [&command, &request] { command(request); });
        return;
    }
    const auto it = m_commands.constFind(Name);
    if (it == m_commands.constEnd())
        return;
    // Copied for the same reason: the call must not rely on the iterator or the stored function
    // while nested loops process other events.
    const std::function<void()> command = it.value();
    Guard(Name + QStringLiteral("Click"), command);
}

void TApplicationMainForm::OpenStudents(const QString &Category)
{
    openForm(QStringLiteral("TxpAllStudentsForm"), QStringLiteral("W"), {{QStringLiteral("Category"), Category}}, true,
             false);
}

// The level goes in twice, as text in ParamText and as a number in EduLevel: 2 becomes "2" and 2.
// The two must stay in step.
void TApplicationMainForm::OpenStudyGroups(int Level)
{
    openForm(QStringLiteral("TxpGroupsUserHSLookForm"), QStringLiteral("W"),
             {{QStringLiteral("ParamText"), QString::number(Level)},
              {QStringLiteral("EduLevel"), Level},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("Caption"), QStringLiteral("Формирование групп слушателей")}},
             false, true);
}

void TApplicationMainForm::OpenSubGroups(int Level)
{
    openForm(QStringLiteral("TxpSubGroupsLookForm"), QStringLiteral("W"),
             {{QStringLiteral("EduLevel"), Level},
              {QStringLiteral("ParamText"), QString::number(Level)},
              {QStringLiteral("TableName"), QStringLiteral("groupname")},
              {QStringLiteral("KeyField"), QStringLiteral("gid")},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("AccessSection"), QStringLiteral("Распределение по группам")},
              {QStringLiteral("Caption"), QStringLiteral("Формирование подгрупп слушателей")}},
             false, false);
}

// The connection is checked here because the faculty choice comes before the form, and openForm is
// therefore told not to check again. A result of -1 means no faculty, and nothing is opened.
void TApplicationMainForm::OpenScheduler(int Level)
{
    dm().CheckConnected();
    const int faculty = m_services->SelectFaculty(this);
    if (faculty == -1)
        return;
    openForm(QStringLiteral("TxpqdmSchedulerForm"), QStringLiteral("W"),
             {{QStringLiteral("FacultyId"), faculty}, {QStringLiteral("EduLevel"), Level}}, false, false);
}

void TApplicationMainForm::OpenEventPlan(int Scope)
{
    openForm(QStringLiteral("TxpEventForm"), QStringLiteral("W"), {{QStringLiteral("Scope"), Scope}}, true, false);
}

void TApplicationMainForm::OpenAnnouncements(bool Unread)
{
    openForm(QStringLiteral("TxpAnnouncementForm"), QStringLiteral("W"), {{QStringLiteral("NoDateCheck"), Unread}},
             true, true);
}

// Mode 'N' makes this return while the journal stays open, unlike the neighbouring commands, which
// wait for their form to close.
void TApplicationMainForm::OpenJournal()
{
    openForm(QStringLiteral("TxpqdmJournalForm"), QStringLiteral("N"), {}, true, false);
}

// Only 3 selects the final certification title; any other mode gets the interim one. The title
// passes through ApplyVocabulary before it reaches the form.
void TApplicationMainForm::OpenJournalCert(int Mode)
{
    const QString title = Mode == 3 ? QStringLiteral("Итоговая аттестация") : QStringLiteral("Промежуточная аттестация");
    openForm(QStringLiteral("TxpqdmJournalCertForm"), QStringLiteral("W"),
             {{QStringLiteral("Title"), ApplyVocabulary(title)}, {QStringLiteral("Mode"), Mode}}, true, false);
}

void TApplicationMainForm::OpenStudyCtrlGraph(int Mode)
{
    // Mode 1 is the managers' plan; the other opens as the option says.
    openForm(QStringLiteral("CreateStudyCtrlGraphLookForm"), QStringLiteral("W"),
             {{QStringLiteral("TableName"), QStringLiteral("f_stdyctrlgraph")},
              {QStringLiteral("KeyField"), QStringLiteral("f_stdyctrlgraph")},
              {QStringLiteral("Manager"), Mode == 1 || m_controlPlanManager},
              {QStringLiteral("Mode"), Mode},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("AccessSection"), QStringLiteral("План контроля учебных занятий")}},
             false, false);
}

// Mode 'S': a repeated click brings the open message window forward instead of creating another.
void TApplicationMainForm::mnuMessegesClick()
{
    openForm(QStringLiteral("TxpMessagesForm"), QStringLiteral("S"), {}, false, false);
}

// The label is set after openForm because mode 'W' returns only once the options window is closed,
// so a name changed there is already in xpApp(). With mode 'N' the label would be set too early.
void TApplicationMainForm::OpenOptions()
{
    openForm(QStringLiteral("TxpOptionsForm"), QStringLiteral("W"), {}, true, false);
    GOU_Label->setText(xpApp().GOUName);
}

// --- the generic lists

void TApplicationMainForm::openList(const QString &ItemName)
{
    // Opens a list described by one table record. It creates the form itself instead of going
    // through openForm, because it has work to do between creation and showing (the export button)
    // and after the form is freed (the vocabulary reload). An item with no record does nothing.
    const xp::TReferenceList *list = xp::findReferenceList(ItemName);
    if (!list)
        return;
    if (list->DeveloperOnly && !m_services->IsDeveloperLogin(user().Login))
        return;
    // An item that cannot be found is tolerated: the tag is then 0 and the caption comes from the
    // table even when CaptionFromItem is set.
    QAction *item = MenuItem(ItemName);
    const int tag = item ? item->property("Tag").toInt() : 0;
    const QString caption = list->CaptionFromItem && item ? item->text() : list->Caption;
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateLookForm");
    request.Owner = this;
    request.TableName = list->TableName;
    request.KeyField = list->KeyField;
    request.Caption = caption;
    request.SQL = xp::referenceListSql(*list, user().Mid, user().Login, tag, m_services->DeveloperLogin);
    request.AccessGroup = list->AccessGroup.isEmpty() ? QStringLiteral("Справочники") : list->AccessGroup;
    request.AccessSection = xp::referenceListSection(*list, tag);
    request.ParamText = list->ParamText;
    if (list->TagFromItem)
        request.Tag = tag;
    request.HideCopy = list->HideCopy;
    const bool modal = list->Mode == u'M';
    // Makes sure the list is loaded either way. The modal branch below has no Refresh call, so a
    // modal form is always asked to load itself. A non-modal list with AutoRefresh off gets false
    // here and has the entry's Refresh called after it is shown.
    request.AutoRefresh = modal || list->AutoRefresh;
    if (list->CheckConnection)
        dm().CheckConnected();

    const xp::TModuleRegistry &registry = xp::shellModules();
    const xp::TFormEntry *entry = registry.FindForm(request.Name);
    if (!entry) {
        xp::shellAccess().ModuleMissing(request.Name);
        return;
    }
    QWidget *form = registry.CreateForm(request);
    if (!form)
        return;
    std::unique_ptr<QWidget> owned(form);
    QPointer<QWidget> guard(form);
    // Must happen before the form is shown, since both branches below return only when it has
    // closed.
    if (ItemName == QLatin1String("EventToolsButton"))
        addPictureExport(form);
    if (modal) {
        showModal(form);
    } else {
        form->show();
        if (!list->AutoRefresh && entry->Refresh)
            entry->Refresh(form);
        waitWhileVisible(form);
    }
    if (!guard)
        owned.release();
    // The form is freed now rather than at the end of the method, so it is gone before the local
    // information is reloaded. If it had already been destroyed, the pointer was released above
    // and this does nothing.
    owned.reset();
    // After the vocabulary list is closed, the local information is read again so that edits take
    // effect without a restart.
    if (ItemName == QLatin1String("btVocabulary")) {
        dm().CheckConnected();
        dm().RefreshLocalInfo();
    }
}

void TApplicationMainForm::addPictureExport(QWidget *Form)
{
    auto *button = new QPushButton(QStringLiteral("Выгрузить картинки"));
    button->setObjectName(QStringLiteral("ExportPicturesButton"));
    // Next to the delete button, 16 pixels to its right.
    QWidget *del = Form->findChild<QWidget *>(QStringLiteral("DeleteButton"));
    // The button goes where the delete button is, else on the bottom panel, else straight on the
    // form. Its new parent owns it, so it is deleted with the form.
    QWidget *panel = del ? del->parentWidget() : Form->findChild<QWidget *>(QStringLiteral("BottomPanel"));
    if (!panel)
        panel = Form;
    button->setParent(panel);
    if (auto *row = qobject_cast<QHBoxLayout *>(panel->layout())) {
        // Spacing and button take two consecutive places after the delete button: with that at
        // index 3, the spacing goes in at 4 and the button at 5. Without a delete button they go
        // in at 1 and 2.
        const int at = del ? row->indexOf(del) + 1 : 1;
        row->insertSpacing(at, 16);
        row->insertWidget(at + 1, button);
    } else if (del) {
        // With no horizontal layout the place is computed: a delete button at x 100 and 80 wide
        // puts this one at x 196.
        button->move(del->x() + del->width() + 16, del->y());
    }
    if (QWidget *copy = Form->findChild<QWidget *>(QStringLiteral("CopyButton")))
        copy->hide();
    // The raw Form pointer is valid in the handler because the button lives inside that form and
    // cannot be clicked after it is gone.
    connect(button, &QPushButton::clicked, this, [this, Form] {
        Guard(QStringLiteral("ExportPicturesClick"), [this, Form] { ExportEventToolPictures(Form); });
    });
}

// Returns the number of files written, or 0 when no folder is chosen. Rows whose bytes do not
// decode as an image, and files that cannot be saved, are passed over without stopping the export.
int TApplicationMainForm::ExportEventToolPictures(QWidget *Owner)
{
    const QString folder = m_services->SelectFolder(Owner, QStringLiteral("Выгрузить картинки"));
    if (folder.isEmpty())
        return 0;
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(xp::mainsql::EventToolsPictures);
    int saved = 0;
    q->First();
    while (!q->Eof()) {
        QImage picture;
        if (picture.loadFromData(q->FieldByName(u"bmp")->AsBytes())) {
            // The name is built from the type and the alias, each cleaned separately: "Board" and
            // "A1" give "Board(A1).png" in the chosen folder.
            const QString file = xp::format(QStringLiteral("%s/%s(%s).png"),
                                            {QDir(folder).absolutePath(), SafeFileName(q->FieldByName(u"typename")->AsString()),
                                             SafeFileName(q->FieldByName(u"alias")->AsString())});
            if (picture.save(file, "PNG"))
                ++saved;
        }
        q->Next();
    }
    return saved;
}

// --- commands with their own steps

void TApplicationMainForm::AccessMenuButtonClick()
{
    // Shows the user editor, then reloads rights and menus if the current user's own role was
    // edited. The module is looked up first so that its absence is reported.
    const xp::TModuleRegistry &registry = xp::shellModules();
    if (!registry.FindForm(QStringLiteral("TxpUsersForm"))) {
        xp::shellAccess().ModuleMissing(QStringLiteral("TxpUsersForm"));
        return;
    }
    std::unique_ptr<QWidget> users(
        registry.CreateForm(formRequest(QStringLiteral("TxpUsersForm"), this, {{QStringLiteral("LoadRoles"), true}})));
    if (!users)
        return;
    showModal(users.get());
    // Read after the window has closed, so the form must survive its closing; the unique_ptr frees
    // it later. A form that never set the property reads as false, and nothing is reloaded.
    if (!users->property("EditedRoleIsMine").toBool())
        return;
    auto indicator = std::make_unique<TxpFindIndicatorForm>(this);
    indicator->SetTitle(QStringLiteral("Обновление доступа к режимам"));
    indicator->SetMax(11);
    indicator->SetPosition(1);
    // Events are processed while the indicator is up, and a disabled main window keeps the user
    // from starting another command halfway through the update.
    setEnabled(false);
    // Closes the indicator and enables the main window again on every way out, including an
    // exception, which would otherwise leave the program unusable.
    const auto restore = qScopeGuard([this, &indicator] {
        indicator->close();
        indicator.reset();
        setEnabled(true);
    });
    indicator->show();
    QCoreApplication::processEvents();
    // The rights are reloaded before the menus are updated, so that the update works from the
    // edited role.
    if (m_services->Rights)
        m_services->Rights->LoadLocalRasdels();
    ApplyMenuAccess(indicator.get());
}

void TApplicationMainForm::mntCardsClick()
{
    const QString level = m_services->GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Учебная карточка курсанта"));
    if (level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    QList<int> keys;
    // A false result ends the command silently, while an accepted choice with nothing ticked gets
    // the message below.
    if (!m_services->SelectValues(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"),
                                  xp::mainsql::RecordCardFiles, QStringLiteral("Учебные карточки"), keys))
        return;
    if (keys.isEmpty()) {
        if (TUserDialogs *d = dialogs())
            d->ShowInformation(QStringLiteral("Не отмечено ни одного личного дела."));
        return;
    }
    TUserDialogs *d = dialogs();
    // Without a dialogs object there is nobody to ask, and the cards are printed without photos.
    const bool withPhoto = d && d->ConfirmYesNo(QStringLiteral("Печатать с фото?"));
    QStringList names;
    {
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(xp::format(xp::mainsql::RecordCardNames, {IntArrayToCsv(keys)}));
        q->First();
        while (!q->Eof()) {
            names.append(q->Fields()[1]->AsString());
            q->Next();
        }
    }
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    {
        // The inner block ends before the preview, so the progress window is closed by then, and
        // it is also closed if a report throws.
        const auto closeProgress = qScopeGuard([&progress] {
            progress->close();
            progress.reset();
        });
        progress->SetTitle(QStringLiteral("Формирование отчета"));
        // One more than the number of cards, because the first card is shown as position 2: three
        // cards give a maximum of 4 and positions 2, 3 and 4.
        progress->SetMax(int(keys.size()) + 1);
        progress->show();
        const TxpApp &app = xpApp();
        for (int i = 0; i < keys.size(); ++i) {
            progress->SetPosition(i + 2);
            progress->SetDetail(i < names.size() ? names[i] : QString());
            // The card's data is filled immediately before its report is built, one file at a
            // time. The report also receives its number counted from 1, and the preview opens
            // once, after the last card.
            dm().ExecuteSQL(xp::format(xp::mainsql::FillReportCard,
                                       {QString::number(keys[i]), withPhoto ? QStringLiteral("True") : QStringLiteral("False")}));
            ShowReport({QStringLiteral("Учебная карточка курсанта"),
                        {QStringLiteral("UserName"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name")},
                        {user().FullName, app.GOUName, app.DepName},
                        i + 1});
        }
    }
    m_services->PreviewPreparedReport();
}

// An access level of "нет", in any letter case, does not close the list but narrows it with a
// filter built from the user's Mid. Any other level leaves the filter empty. The filter has to
// stand between the list text and the order text.
void TApplicationMainForm::mntTeacherLoadClick()
{
    const QString level = m_services->AccessLocal(
        QStringLiteral("Режимы"), QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор"));
    QString filter;
    if (level.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0)
        filter = xp::format(xp::mainsql::TeacherLoadCathedraFilter, {user().Mid});
    openForm(QStringLiteral("TxpTeacherBudgetLookForm"), QStringLiteral("W"),
             {{QStringLiteral("TableName"), QStringLiteral("budget_cathedra")},
              {QStringLiteral("KeyField"), QStringLiteral("id")},
              {QStringLiteral("TitleField"), QString()},
              {QStringLiteral("HideCopy"), true},
              {QStringLiteral("Caption"), QStringLiteral("Годовой бюджет служебного (рабочего) времени")},
              {QStringLiteral("SQL"), xp::mainsql::TeacherLoadList + filter + xp::mainsql::TeacherLoadOrder},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("AccessSection"), QStringLiteral("Распределение бюджета времени преподавательского состава")}},
             false, true);
}

void TApplicationMainForm::DBTablesMenuButtonClick()
{
    dm().ExecuteSQL(xp::mainsql::SchemaTables);
    QString sql = xp::mainsql::DBTablesList;
    if (m_services->AccessLocal(QStringLiteral("Справочники"), QStringLiteral("Описание таблиц: таблицы без описания"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
        == 0)
        sql += QStringLiteral("\r\n") + xp::mainsql::DBTablesDescribedOnly;
    QString caption = QStringLiteral("Таблицы");
    QVariant count;
    // The default of 0 means that a query without a value adds no warning to the caption.
    dm().GetValueFromSQLDef(count, xp::mainsql::DBTablesNewCount, 0);
    if (count.toInt() > 0)
        caption += QStringLiteral("    Внимание! В базе присутствуют новые таблицы!");
    openForm(QStringLiteral("TxpDBTablesLookForm"), QStringLiteral("W"),
             {{QStringLiteral("SQL"), sql},
              {QStringLiteral("TableName"), QStringLiteral("qdm_datasets")},
              {QStringLiteral("KeyField"), QStringLiteral("dataset_id")},
              {QStringLiteral("AccessGroup"), QStringLiteral("Настройка")},
              {QStringLiteral("Caption"), caption}},
             false, true);
}

void TApplicationMainForm::CompetenceCategoryClick()
{
    const xp::TModuleRegistry &registry = xp::shellModules();
    if (!registry.FindForm(QStringLiteral("TxpSimpleTableEdit"))) {
        xp::shellAccess().ModuleMissing(QStringLiteral("TxpSimpleTableEdit"));
        return;
    }
    // Created without an owner, so the unique_ptr alone is responsible for freeing it. showModal
    // still blocks the main window, because the modality covers the whole application.
    std::unique_ptr<QWidget> editor(registry.CreateForm(
        formRequest(QStringLiteral("TxpSimpleTableEdit"), nullptr,
                    {{QStringLiteral("TableName"), QStringLiteral("competence_category")},
                     {QStringLiteral("Fields"), xp::mainsql::CompetenceCategoryField},
                     {QStringLiteral("KeyField"), QStringLiteral("id")},
                     {QStringLiteral("UsageSQL"), xp::mainsql::CompetenceCategoryUsage},
                     {QStringLiteral("LoadData"), true}})));
    if (editor)
        showModal(editor.get());
}

// Opens the editor on a single record, which is created on first use. -10 selects the history
// queries and any other code the article ones. The item's caption names the access section, with
// Title as the fallback when there is no item.
void TApplicationMainForm::openInfoRecord(int ClassCode, const QString &Title, QAction *Item)
{
    const bool history = ClassCode == -10;
    int key = 0;
    {
        QVariant v;
        dm().GetValueFromSQLDef(v, history ? xp::mainsql::InfoRecordKeyHistory : xp::mainsql::InfoRecordKeyArticle, 0);
        key = v.toInt();
    }
    // 0 stands for no record yet. The insert statement must return the new key: if it gives 57,
    // the editor opens on 57, and the next call finds that record instead of adding another.
    if (key == 0) {
        QVariant v;
        dm().GetValueFromSQL(
            v, xp::format(history ? xp::mainsql::InfoRecordInsertHistory : xp::mainsql::InfoRecordInsertArticle, {user().Mid}));
        key = v.toInt();
    }
    Q_UNUSED(Title);
    openForm(QStringLiteral("CreateEditForm"), QStringLiteral("M"),
             {{QStringLiteral("TableName"), QStringLiteral("posts3")},
              {QStringLiteral("KeyField"), QStringLiteral("postid")},
              {QStringLiteral("ParamText"), QStringLiteral("article")},
              {QStringLiteral("KeyValue"), key},
              {QStringLiteral("AccessGroup"), QStringLiteral("Справочники")},
              {QStringLiteral("AccessSection"), Item ? Item->text() : Title}},
             false, false);
}

void TApplicationMainForm::mntInfoHistoryClick()
{
    openInfoRecord(-10, QStringLiteral("Историческая справка"), MenuItem(QStringLiteral("mntInfoHistory")));
}

void TApplicationMainForm::mntInfoArticleClick()
{
    openInfoRecord(-20, QStringLiteral("Информационная статья"), MenuItem(QStringLiteral("mntInfoArticle")));
}

// --- the command table

void TApplicationMainForm::bindCommands()
{
    // The handlers the command table names, each with its one argument.
    using THandler = std::function<void(TApplicationMainForm &, const QJsonValue &)>;
    auto plain = [](void (TApplicationMainForm::*method)()) -> THandler {
        return [method](TApplicationMainForm &f, const QJsonValue &) { (f.*method)(); };
    };
    // toInt() gives 0 for a JSON value that is not an integer number, so the table must write 3
    // and not "3".
    auto withInt = [](void (TApplicationMainForm::*method)(int)) -> THandler {
        return [method](TApplicationMainForm &f, const QJsonValue &v) { (f.*method)(v.toInt()); };
    };
    const QHash<QString, THandler> handlers{
        {QStringLiteral("ReportButtonClick"), plain(&TApplicationMainForm::ReportButtonClick)},
        {QStringLiteral("btnPrivateAccountClick"), plain(&TApplicationMainForm::btnPrivateAccountClick)},
        {QStringLiteral("btnLibraryClick"), plain(&TApplicationMainForm::btnLibraryClick)},
        {QStringLiteral("mntCardsClick"), plain(&TApplicationMainForm::mntCardsClick)},
        {QStringLiteral("mntTeacherLoadClick"), plain(&TApplicationMainForm::mntTeacherLoadClick)},
        {QStringLiteral("TestButtonClick"), plain(&TApplicationMainForm::TestButtonClick)},
        {QStringLiteral("CompetenceCategoryClick"), plain(&TApplicationMainForm::CompetenceCategoryClick)},
        {QStringLiteral("DBTablesMenuButtonClick"), plain(&TApplicationMainForm::DBTablesMenuButtonClick)},
        {QStringLiteral("AccessMenuButtonClick"), plain(&TApplicationMainForm::AccessMenuButtonClick)},
        {QStringLiteral("mntInfoHistoryClick"), plain(&TApplicationMainForm::mntInfoHistoryClick)},
        {QStringLiteral("mntInfoArticleClick"), plain(&TApplicationMainForm::mntInfoArticleClick)},
        {QStringLiteral("InternetButtonClick"), plain(&TApplicationMainForm::InternetButtonClick)},
        {QStringLiteral("ChangeUserClick"), plain(&TApplicationMainForm::ChangeUserClick)},
        {QStringLiteral("ChangePasswordClick"), plain(&TApplicationMainForm::ChangePasswordClick)},
        {QStringLiteral("ExitMenuButtonClick"), plain(&TApplicationMainForm::ExitMenuButtonClick)},
        {QStringLiteral("HelpButtonClick"), plain(&TApplicationMainForm::HelpButtonClick)},
        {QStringLiteral("WhatsNewButtonClick"), plain(&TApplicationMainForm::WhatsNewButtonClick)},
        {QStringLiteral("mnuMessegesClick"), plain(&TApplicationMainForm::mnuMessegesClick)},
        {QStringLiteral("OpenJournal"), plain(&TApplicationMainForm::OpenJournal)},
        {QStringLiteral("OpenOptions"), plain(&TApplicationMainForm::OpenOptions)},
        {QStringLiteral("OpenStudyGroups"), withInt(&TApplicationMainForm::OpenStudyGroups)},
        {QStringLiteral("OpenSubGroups"), withInt(&TApplicationMainForm::OpenSubGroups)},
        {QStringLiteral("OpenScheduler"), withInt(&TApplicationMainForm::OpenScheduler)},
        {QStringLiteral("OpenEventPlan"), withInt(&TApplicationMainForm::OpenEventPlan)},
        {QStringLiteral("OpenJournalCert"), withInt(&TApplicationMainForm::OpenJournalCert)},
        {QStringLiteral("OpenStudyCtrlGraph"), withInt(&TApplicationMainForm::OpenStudyCtrlGraph)},
        {QStringLiteral("OpenStudents"),
         [](TApplicationMainForm &f, const QJsonValue &v) { f.OpenStudents(v.toString()); }},
        {QStringLiteral("OpenAnnouncements"),
         [](TApplicationMainForm &f, const QJsonValue &v) { f.OpenAnnouncements(v.toBool()); }},
    };

    // "@item" and "@tag" are the clicked item's caption and Tag.
    const auto itemValues = [](const xp::TCommandRow &Row, const QAction *It) {
        // Works on a copy of the row's values, so the markers stay in the table for the next
        // click. With no item they become an empty string and 0, which have the same types as the
        // real values.
        QVariantMap values = Row.Values.toObject().toVariantMap();
        for (auto i = values.begin(); i != values.end(); ++i)
            if (i.value().toString() == kItemCaption)
                i.value() = It ? It->text() : QString();
            else if (i.value().toString() == QLatin1String("@tag"))
                i.value() = It ? It->property("Tag").toInt() : 0;
        return values;
    };
    // The stored lambdas keep references to these rows, so the table must outlive the window's
    // commands. The generic lists are bound afterwards, and an insert for an item that is already
    // bound replaces its command.
    for (const xp::TCommandRow &row : xp::mainCommandRows()) {
        if (row.Kind == QLatin1String("form")) {
            try {
                // A trial build whose result is dropped: a wrong value name or type is reported at
                // binding, with the row's item, and not at the first click. Whether the form
                // itself exists is checked only on opening.
                formRequest(row.Target, nullptr, itemValues(row, nullptr));
            } catch (const std::runtime_error &e) {
                throw std::runtime_error("main_commands.tsv: " + row.Item.toStdString() + ": " + e.what());
            }
            // The values are worked out at each click, so a caption or Tag changed since binding
            // is picked up.
            m_commands.insert(row.Item, [this, &row, itemValues] {
                openForm(row.Target, QString(row.Mode), itemValues(row, MenuItem(row.Item)), row.CheckConnection,
                         row.Refresh);
            });
        } else if (row.Kind == QLatin1String("call")) {
            // A name missing from the map yields an empty function, which the test below catches.
            // The lambda takes its own copy, since the map exists only during this method.
            const THandler handler = handlers.value(row.Target);
            if (!handler)
                throw std::runtime_error(("main_commands.tsv: no handler " + row.Target).toStdString());
            m_commands.insert(row.Item, [this, handler, &row] { handler(*this, row.Values); });
        } else if (row.Kind == QLatin1String("same")) {
            // The target is looked up at click time, so it may be bound later than this row, even
            // by the generic lists. It must be bound by then, because the result is called
            // directly.
            m_commands.insert(row.Item, [this, &row] { m_commands.value(row.Target)(); });
        } else {
            throw std::runtime_error(("main_commands.tsv: unknown kind " + row.Kind).toStdString());
        }
    }

    // The generic lists.
    for (const xp::TReferenceList &list : xp::referenceLists())
        for (const QString &item : list.Items)
            m_commands.insert(item, [this, item] { openList(item); });
}
