// The learner file's rights: tab by tab and on single controls, applied
// when the form is shown, and the read-only view of one's own file.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpRoleAccessUnit.h"
#include "personnel/trajectoryframeunit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Compares the whole word without regard to case. An empty or unknown level matches nothing, so
// each caller's negation decides what such a level means.
bool learnerAccessIs(const QString &Level, const char *Text)
{
    return Level.compare(QString::fromUtf8(Text), Qt::CaseInsensitive) == 0;
}

// What self-view turns off: buttons, check boxes, edits, lists.
bool learnerInputControl(const QWidget *W)
{
    // Labels, grids, trees and page controls are absent from this list, so they keep working in
    // self-view and have to be made read-only by other means where they allow editing.
    return qobject_cast<const QLineEdit *>(W) || qobject_cast<const QAbstractSpinBox *>(W)
           || qobject_cast<const QComboBox *>(W) || qobject_cast<const QPlainTextEdit *>(W)
           || qobject_cast<const QTextEdit *>(W) || qobject_cast<const QAbstractButton *>(W)
           || qobject_cast<const QListWidget *>(W) || qobject_cast<const TqdmButtonEdit *>(W);
}

} // namespace

QString TxpKadryEditForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TxpKadryEditForm::GetAccessSection() const
{
    return QStringLiteral("Переменный состав");
}

void TxpKadryEditForm::SetAccess()
{
    // No section rule here: rights act per tab when shown.
    if (ReadOnly) {
        // An edit or insert already begun is dropped first, so that no half-made change is left
        // pending in a table that can no longer be written. OnDoShow later takes its cue from
        // Table->ReadOnly.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
}

QString TxpKadryEditForm::TabLevel(QWidget *Tab) const
{
    // The map is filled by FormShow, and only when ApplyTabRights is set. Before that, and in
    // self-view, each tab counts as "Полный".
    return m_tabLevels.value(Tab, QStringLiteral("Полный"));
}

// Can only tighten the caller's wish: false always disables, while true is turned into false when
// the control sits on a tab with the level "Чтение".
void TxpKadryEditForm::enableByRule(QWidget *Control, bool Enabled)
{
    if (!Control)
        return;
    if (Enabled && ApplyTabRights) {
        // Climbs from the control to the first ancestor that is a page of PageControl. Sheets of a
        // nested page control are not found by indexOf, so the walk passes through them to the
        // outer tab.
        for (QWidget *w = Control; w; w = w->parentWidget())
            if (PageControl->indexOf(w) >= 0) {
                if (learnerAccessIs(TabLevel(w), "Чтение"))
                    Enabled = false;
                break;
            }
    }
    Control->setEnabled(Enabled);
}

void TxpKadryEditForm::DisableChildControls(QWidget *Control)
{
    if (!Control)
        return;
    // A scroll box keeps its bars: only what it shows is turned off, its
    // rows as those of a tab.
    if (auto *area = qobject_cast<QScrollArea *>(Control)) {
        // Goes straight to the content widget, leaving the viewport and the scroll bars alone, so
        // a long read-only page can still be scrolled.
        if (QWidget *box = area->widget())
            for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!qobject_cast<QScrollArea *>(child) && !qobject_cast<QTabWidget *>(child))
                    child->setEnabled(false);
                DisableChildControls(child);
            }
        return;
    }
    for (QWidget *child : Control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A page control's sheets stay usable; what they hold does not.
        const bool sheet = child->parentWidget() && qobject_cast<QTabWidget *>(child->parentWidget()->parentWidget());
        // QTabWidget keeps its pages in an inner stacked widget, so a sheet is recognised by its
        // grandparent. The second test spares the tab bar and that stack, the direct children of a
        // page control; without it the user could not switch sheets.
        if (!sheet && !qobject_cast<QTabWidget *>(Control))
            child->setEnabled(false);
        // Descendants are disabled one by one, not just through their parent. Qt remembers this
        // for each widget, so enabling a panel later does not bring its contents back by itself.
        DisableChildControls(child);
    }
}

void TxpKadryEditForm::FormShow()
{
    LoadLocalRasdels();
    PageControl->setCurrentWidget(MainPage);
    LerningPageControl->setCurrentWidget(ClassPage);
    if (LastNameEdit->isEnabled())
        LastNameEdit->setFocus();
    SaveButton->setEnabled(false);
    // Levels are asked for anew at each showing, so changed rights do not mix with those of the
    // previous one.
    m_tabLevels.clear();
    if (ApplyTabRights) {
        for (int i = 0; i < PageControl->count(); ++i) {
            QWidget *tab = PageControl->widget(i);
            // The right is looked up by the tab's visible caption, so changing a caption also
            // changes the name of the right that is asked for.
            const QString level = AccessObjecLocal(QStringLiteral("Справочники"),
                                                   QStringLiteral("Переменный состав. ") + PageControl->tabText(i));
            m_tabLevels.insert(tab, level);
            const bool readLevel = learnerAccessIs(level, "Чтение");
            // Any level other than "Чтение" and "Полный", an empty one included, hides the tab.
            if (!readLevel && !learnerAccessIs(level, "Полный")) {
                PageControl->setTabVisible(i, false);
                tab->setVisible(false);
            } else if (readLevel || ReadOnly) {
                // The files page has its own read-only switch, used in place of disabling its
                // controls.
                if (tab == ScanDocPage) {
                    FilesFrame->SetReadOnly(true);
                } else {
                    for (QWidget *child : tab->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                        // Scroll areas and page controls directly on the tab stay enabled; the
                        // call below deals with what they hold.
                        if (!qobject_cast<QScrollArea *>(child) && !qobject_cast<QTabWidget *>(child))
                            child->setEnabled(false);
                        DisableChildControls(child);
                    }
                }
            }
        }
    }
    TxpEditForm::FormShow();
    // The category's rule over the doctoral tab, the type box and the labels;
    // the type it fills in is no change of the user's.
    const bool modified = Modified;
    // Modified is put back afterwards, or merely opening the form would count as an edit.
    edtCategoryChange();
    Modified = modified;
    if (TqdmQuery *q = LookupQuery(QStringLiteral("qryAdvantageToEnter")))
        if (Table->Active())
            q->SetSQL(xp::format(AdvantageToEnterTemplate,
                                 {VarToIntDef(Table->FieldByName(QStringLiteral("advantage_to_enter"))->AsVariant(), 0)}));
    WhoCreateLabel->clear();
    WhoChangeLabel->clear();
    TrimLabel->setText(xpApp().EduPeriod);
    if (IsNewRecord()) {
        WhoCreateLabel->setVisible(false);
        WhoChangeLabel->setVisible(false);
        PageControl->setTabVisible(PageControl->indexOf(DossierPage1), false);
    } else if (Table->Active()) {
        const auto describe = [this](QLabel *Label, const char *Caption, const char *WhoField, const char *WhenField) {
            TField *who = Table->FieldByName(QString::fromLatin1(WhoField));
            // With no author recorded the label stays empty, as cleared above, and the date is not
            // shown either.
            if (who->IsNull())
                return;
            QString name;
            dataModule().GetStringFromSQL(
                name, QStringLiteral("select cast(trim(p.LastName) || ' ' || trim(p.FirstName) || ' ' || "
                                     "trim(p.Patronymic) as char(255)) FullName from people p where mid=")
                          + QString::number(VarToIntDef(who->AsVariant(), 0)));
            QString text = QString::fromUtf8(Caption) + name.trimmed();
            TField *when = Table->FieldByName(QString::fromLatin1(WhenField));
            // A zero Delphi date falls on 30.12.1899, so the year test keeps an unset time from
            // being printed as a real one.
            if (!when->IsNull() && when->AsDateTime().isValid() && when->AsDateTime().date().year() > 1899)
                text += QLatin1Char(' ') + when->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            Label->setText(text);
        };
        describe(WhoChangeLabel, "Изменил: ", "WhoChange_mid", "WhenChange");
        describe(WhoCreateLabel, "Создал: ", "WhoCreate_mid", "WhenCreate");
    }
    ChangePasswordButton->setVisible(
        learnerAccessIs(AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Изменение паролей учащихся")), "Полный"));
    if (ApplyTabRights) {
        // These exceptions have to follow the tab loop, which may have just disabled the same
        // controls. The card controls are set both ways by their own right, whatever the tab's
        // level; the specialist and portfolio rights below only switch controls on.
        const bool cards =
            learnerAccessIs(AccessObjecLocal(QStringLiteral("Настройка"), QStringLiteral("Привязка RFID-меток")), "Полный")
            && !ReadOnly;
        for (QWidget *w : std::initializer_list<QWidget *>{cbxPEKOff, cbxPEKBlock, RFIDIDEdit, btGetDataFromCard})
            w->setEnabled(cards);
        if (learnerAccessIs(AccessObjecLocal(QStringLiteral("Справочники"),
                                             QStringLiteral("Переменный состав. Записи специалистов")),
                            "Полный")
            && !ReadOnly) {
            for (QWidget *w : std::initializer_list<QWidget *>{SpecGrid, Panel7, TrimestrEdit, TrimLabel})
                w->setEnabled(true);
            // The tab loop disabled the parts inside this edit individually, so enabling the edit
            // alone would leave them dead.
            for (QWidget *w : TrimestrEdit->findChildren<QWidget *>())
                w->setEnabled(true);
        }
        const QString portfolio =
            AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Переменный состав. Портфолио"));
        if (learnerAccessIs(portfolio, "Полный") && !ReadOnly) {
            for (QWidget *w : std::initializer_list<QWidget *>{GridPortfolio, Panel10, btnPortfolioEdit})
                w->setEnabled(true);
            // Printing needs two rights: the full portfolio level and a report level other than
            // "Нет".
            btnPortfolioPrint->setEnabled(
                !learnerAccessIs(AccessObjecLocal(QStringLiteral("Отчётность"), QStringLiteral("Портфолио")), "Нет"));
        }
        if (learnerAccessIs(portfolio, "Чтение") || ReadOnly)
            btnPortfolioEdit->setText(QStringLiteral("Просмотр"));
    }
    JournalButton->setEnabled(
        !learnerAccessIs(AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Эл. зачетка")), "Нет"));
    LoadLanguages();
    CopyDataToOldBtn->setEnabled(!ReadOnly);
    ScrollBox1->verticalScrollBar()->setValue(0);

    const std::unique_ptr<TqdmQuery> dismissal = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select d.name as name, g.year as year from dismissed_people d join groupname g on "
                       "g.gid=d.gid where mid=")
        + QString::number(PersonId));
    // The join is an inner one, so a dismissal whose group no longer exists counts as none. If
    // there are several rows, only the one the data set stands on is shown.
    const bool dismissed = !dismissal->IsEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{lblDis_p, lblDis_k, edtDis_p, edtDis_k})
        w->setVisible(dismissed);
    if (dismissed) {
        edtDis_p->setText(dismissal->FieldByName(QStringLiteral("name"))->AsString());
        edtDis_k->setText(dismissal->FieldByName(QStringLiteral("year"))->AsString());
    }
    if (PageControl->isTabVisible(PageControl->indexOf(EducationPage))) {
        // Refilling the list loses the selection, so it is restored by its text. A text missing
        // from the new list gives -1, that is no selection.
        const QString current = edtEducationLevel->currentText();
        dataModule().FillComboFromSQL(edtEducationLevel,
                                      QStringLiteral("select o.idokin, o.name from okin o join okin_razdel r on "
                                                     "r.idRazdel = o.idRazdel where r.Code in ('30', '34') "
                                                     "order by o.code"),
                                      false, false);
        edtEducationLevel->setCurrentIndex(edtEducationLevel->findText(current));
    }
}

void TxpKadryEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    const bool r = Table->ReadOnly;
    // Changing a password needs a writable record, whereas the print and report buttons below need
    // only a learner with an id and stay on in a read-only file.
    ChangePasswordButton->setEnabled(PersonId != 0 && !r);
    btnPrintPass->setEnabled(PersonId > 0);
    btnRptColor->setEnabled(PersonId > 0);
    for (QWidget *w : std::initializer_list<QWidget *>{cxCheckComboLangs, LangAddButton, LerningGrid, LerningGrid2,
                                                       AdvGlowButton1, AdvGlowButton2, AdvGlowButton3, SubjectEdit,
                                                       SubjectAddButton, PenAddButton, PenEditButton, PenDeleteButton})
        enableByRule(w, !r);
    GradesGrid->setOptionsData(r ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // The grid's shortcuts act as its buttons do, and no further.
    PenShortcutsBound = !r && PenAddButton->isEnabled() && PenDeleteButton->isEnabled();
    if (PenShortcutsBound) {
        PenGrid->setOnCallAddForm([this](QObject *) { PenAddButtonClick(); });
        PenGrid->setOnCallDeleteForm([this](QObject *) { PenDeleteButtonClick(); });
    } else {
        PenGrid->setOnCallAddForm({});
        PenGrid->setOnCallDeleteForm({});
    }
    // This call replaces the state FormShow gave the frame, so the tab's level must be tested
    // again, or a "Чтение" tab would become editable with a writable table.
    FilesFrame->SetReadOnly(r || (ApplyTabRights && learnerAccessIs(TabLevel(ScanDocPage), "Чтение")));
    PortfolioFiles->SetReadOnly(r);
    LerningPageControlChange();
}

void TxpKadryEditForm::SetSelfViewMode()
{
    // With this off, FormShow neither hides nor locks tabs by right; ReadOnly and the sweep below
    // do the limiting instead.
    ApplyTabRights = false;
    OwnFileFlag = false;
    ReadOnly = true;
    TxpEditForm::SetReadOnly();
    for (QWidget *w : findChildren<QWidget *>())
        if (learnerInputControl(w))
            w->setEnabled(false);
    for (TxpFilesFrame *f : findChildren<TxpFilesFrame *>())
        f->SetReadOnly(true);
    // The sweep above disables all buttons, this one too, so it is switched back on afterwards.
    CancelButton->setEnabled(true);
    // The tree is not among the swept controls, so editing is taken out of its options while its
    // other options are kept. The grid may not exist yet, hence the test.
    if (CareerFrame->CareerGrid) {
        TcxTreeDataOptions options = CareerFrame->CareerGrid->OptionsData();
        options.exclude(TcxTreeDataOption::tlEditing);
        CareerFrame->CareerGrid->setOptionsData(options);
    }
}
