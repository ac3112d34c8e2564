// The staff personal file's rights: the form-wide level with the
// administrator's division rule, the tab and button rights applied when the
// form is shown, and the read-only view of one's own file.
#include "xpKadry2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

#include <memory>

namespace {

// Yes or no only: reading, no right and an unknown word all come out as false. Use
// AccessLevelIndex where the levels must be told apart.
bool isFullLevel(const QString &Level)
{
    return Level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

// A control the user types into or presses: what self-view turns off.
bool isInputControl(const QWidget *W)
{
    // Check boxes and push buttons are covered through QAbstractButton. Labels, grids and scroll
    // bars are not matched and keep working. TRxDBLookupCombo is tested by class name, so this
    // needs no header of that class.
    return qobject_cast<const QLineEdit *>(W) || qobject_cast<const QAbstractSpinBox *>(W)
           || qobject_cast<const QComboBox *>(W) || qobject_cast<const QPlainTextEdit *>(W)
           || qobject_cast<const QTextEdit *>(W) || qobject_cast<const QAbstractButton *>(W)
           || qobject_cast<const TqdmButtonEdit *>(W) || W->inherits("TRxDBLookupCombo");
}

} // namespace

// The index doubles as a rank: 0 none, 1 reading, 2 full, so callers compare with < and ==. The
// order of the array is therefore part of the contract.
int TxpKadry2EditForm::AccessLevelIndex(const QString &Level)
{
    static const char *const levels[] = {"Нет", "Чтение", "Полный"};
    for (int i = 0; i < 3; ++i)
        if (Level.compare(QString::fromUtf8(levels[i]), Qt::CaseInsensitive) == 0)
            return i;
    // An unknown or empty level ranks below "none", so a test such as level < 2 or level < 1
    // treats it as no right.
    return -1;
}

// Settles the form-wide ReadOnly flag. A table that is already read-only stays so and no rights
// are asked for; otherwise the general level is corrected by the administrator level and the table
// is closed for editing when the result is below full.
void TxpKadry2EditForm::SetAccess()
{
    ReadOnly = Table->ReadOnly;
    if (ReadOnly)
        return;
    int level = AccessLevelIndex(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Постоянный состав")));
    const int admin =
        AccessLevelIndex(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Постоянный состав. Администратор")));
    // Full administrator rights win over whatever the general level says. Reading administrator
    // rights narrow it: full remains full only inside one's own division, and everything else
    // becomes reading. For example, general 2 with administrator 1 gives 2 for a colleague of the
    // same division and 1 for anyone else.
    if (admin == 2) {
        level = 2;
    } else if (admin == 1) {
        bool sameDivision = false;
        if (level == 2) {
            // s1 is the staff row of the file's person, reached through the file key, and s2 is
            // the current user's. One row is enough, since only the existence of a shared depid
            // matters. The query is spared when the general level is not full, because the answer
            // could not change the result.
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT 1 FROM vw_staff s1 JOIN vw_staff s2 ON s1.depid=s2.depid  JOIN "
                               "xp_personal_file pf ON pf.mid=s1.mid WHERE pf.xp_pf_id=%d AND s2.mid=%d"),
                {qint32(xp::varToInt64(ID)), xpApp().GetUserInfo()->Mid}));
            sameDivision = !q->IsEmpty();
        }
        level = sameDivision ? 2 : 1;
    }
    ReadOnly = level < 2;
    if (ReadOnly) {
        // A pending edit or insert is dropped before the table becomes read-only, so that no
        // half-begun record stays open behind a form that cannot save it.
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
            Table->Cancel();
        Table->ReadOnly = true;
    }
}

// Walks the direct children and recurses, so each nested control gets its own disabled state. When
// the control passed in is a scroll area, the area itself is left enabled and the walk continues
// in the widget it shows, which keeps its scroll bars usable.
void TxpKadry2EditForm::DisableChildControls(QWidget *Control)
{
    if (!Control)
        return;
    // A scroll box's own parts stay: only what it shows is turned off.
    if (auto *area = qobject_cast<QScrollArea *>(Control)) {
        DisableChildControls(area->widget());
        return;
    }
    for (QWidget *child : Control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(false);
        DisableChildControls(child);
    }
}

void TxpKadry2EditForm::FormShow()
{
    // Opening starts from a known state: local sections are loaded, the main tab is current and
    // the last name has the focus, if it may be edited. Tab rights come afterwards.
    LoadLocalRasdels();
    PageControl->setCurrentWidget(MainPage);
    if (LastNameEdit->isEnabled())
        LastNameEdit->setFocus();
    if (ApplyTabRights) {
        for (int i = 0; i < PageControl->count(); ++i) {
            QWidget *tab = PageControl->widget(i);
            // This tab is hidden whatever the user's rights are, so no right is looked up for it.
            if (tab == CertificationPage) {
                PageControl->setTabVisible(i, false);
                continue;
            }
            // The right's name is made from the tab's caption: the tab "Награды" is governed by
            // "Постоянный состав. Награды". Changing a caption in buildUi therefore also changes
            // which right is asked for.
            const int level = AccessLevelIndex(AccessObjecLocal(
                QStringLiteral("Справочники"), QStringLiteral("Постоянный состав. ") + PageControl->tabText(i)));
            if (level < 1) {
                PageControl->setTabVisible(i, false);
            } else if (level == 1) {
                // With reading rights the scan tab uses the file frame's own read-only mode
                // instead of being disabled, and the service tab is left as it is. Other tabs are
                // disabled child by child.
                if (tab == ScanDocPage) {
                    FilesFrame->SetReadOnly(true);
                } else if (tab != StagPage) {
                    for (QWidget *child : tab->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                        // A scroll area directly on the tab is spared here and handled by
                        // DisableChildControls, so a reader can still scroll the main tab.
                        if (!qobject_cast<QScrollArea *>(child))
                            child->setEnabled(false);
                        DisableChildControls(child);
                    }
                }
            }
        }
    }
    TxpEditForm::FormShow();

    // Who made and who last changed the record.
    WhoChangeLabel->clear();
    WhoCreateLabel->clear();
    const bool isNew = IsNewRecord();
    WhoChangeLabel->setVisible(!isNew);
    WhoCreateLabel->setVisible(!isNew);
    if (!isNew && Table->Active()) {
        // Both fields are looked up with FindField and tested for null, so a table without them
        // just leaves that part of the label out. A person key of zero or less counts as nobody.
        const auto describe = [this](QLabel *Label, const char *Caption, const char *WhoField, const char *WhenField) {
            TField *who = Table->FindField(QString::fromLatin1(WhoField));
            TField *when = Table->FindField(QString::fromLatin1(WhenField));
            QString text;
            if (who && !who->IsNull() && who->AsInteger() > 0) {
                QString name;
                dataModule().GetStringFromSQL(
                    name, QStringLiteral("select cast(trim(p.LastName) || ' ' || trim(p.FirstName) || ' ' || "
                                         "trim(p.Patronymic) as char(255)) FullName from people p where mid = ")
                              + QString::number(who->AsInteger()));
                text = QString::fromUtf8(Caption) + name.trimmed();
            }
            if (when && !when->IsNull() && when->AsDateTime().isValid())
                text += QStringLiteral(", ") + when->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            Label->setText(text);
        };
        describe(WhoChangeLabel, "Изменил: ", "WhoChange_mid", "WhenChange");
        describe(WhoCreateLabel, "Создал: ", "WhoCreate_mid", "WhenCreate");
    }
    FillDistinctCombos();

    // The password of any member of staff, or one's own.
    const bool ownFile = personKey() != 0 && personKey() == xpApp().GetUserInfo()->Mid;
    const bool password =
        isFullLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Изменение паролей преподавателей")))
        || (isFullLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Изменить пароль"))) && ownFile);
    // The button may have been disabled earlier, as NewData does for a person not yet stored. The
    // password right can only narrow that state, so the old value is read before it is
    // overwritten.
    const bool wasEnabled = ChangePasswordButton->isEnabled();
    ChangePasswordButton->setVisible(password);
    ChangePasswordButton->setEnabled(wasEnabled && password && !ReadOnly);
    const bool cards =
        isFullLevel(AccessObjecLocal(QStringLiteral("Настройка"), QStringLiteral("Привязка RFID-меток"))) && !ReadOnly;
    // The card controls follow the card-binding right, not the tab's right: full level and an
    // editable form are both needed.
    for (QWidget *w : std::initializer_list<QWidget *>{PEKOffEdit, PEKBlockEdit, RFIDIDEdit, btGetDataFromCard})
        w->setEnabled(cards);
    // The portfolio: its list when the tab may be seen at all, editing and
    // printing in an editable form only.
    const int portfolio =
        AccessLevelIndex(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Переменный состав. Портфолио")));
    if (portfolio != 0) {
        GridPortfolio->setEnabled(true);
        btnPortfolioEdit->setEnabled(!ReadOnly);
        btnPortfolioPrint->setEnabled(
            AccessLevelIndex(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Портфолио"))) != 0 && !ReadOnly);
    }
    if (portfolio == 1)
        btnPortfolioEdit->setText(QStringLiteral("Просмотр"));
    // These lists may be needed before their tab is opened. LoadQueryConnection remembers opened
    // names, so a later OpenLookUps does not read them again.
    for (const char *name : {"qryProfile", "qryAcademicDegree", "qryAcademicTitle", "qryCategory",
                             "qryScienceSpecialization"})
        LoadQueryConnection(QString::fromLatin1(name));
    CopyDataToOldBtn->setEnabled(!ReadOnly);
    ScrollBox1->verticalScrollBar()->setValue(0);
    // Has to be last: the lines above enable portfolio, card and copy controls, and self-view must
    // have the final word over them.
    if (SelfViewMode)
        SetSelfViewMode();
}

// May be called before the form is shown: it sets SelfViewMode, and FormShow then repeats the call
// after its own enabling. FormCreate sets ApplyTabRights to true, so the call belongs after
// creation.
void TxpKadry2EditForm::SetSelfViewMode()
{
    SelfViewMode = true;
    ApplyTabRights = false;
    ReadOnly = true;
    TxpEditForm::SetReadOnly();
    // Input controls are disabled one by one instead of disabling whole pages, so tabs and
    // scrolling still work. The loop also catches the form's own buttons, which is why Cancel is
    // enabled again below.
    for (QWidget *w : findChildren<QWidget *>())
        if (isInputControl(w))
            w->setEnabled(false);
    CancelButton->setEnabled(true);
    FilesFrame->setEnabled(false);
}

void TxpKadry2EditForm::ChangePasswordButtonClick()
{
    // The password dialog of user administration, for this person.
    const QString name = QStringLiteral("TxpChangePasswordForm");
    // The dialog belongs to another module and is reached by name only. With a shell present the
    // shell reports a missing module; with no shell at all the warning is shown from here.
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell || !shell->HasForm(name)) {
        if (shell)
            shell->ModuleMissing(name);
        else
            program_messages::Warning(xp::moduleNotAvailableText(name));
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.PersonId = personKey();
    shell->OpenForm(request, u'M');
}
