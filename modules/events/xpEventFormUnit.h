#pragma once

// The calendar plan of the main events of a month at one of four levels
// (institution, faculty, cathedra, structural division): one HTML page of
// event blocks in date order, narrowed by participants and by responsible
// persons; from it events are added, edited, deleted, their results kept,
// the month's goals edited and the plan printed.

#include "xpFormUnit.h"

#include <QDateTime>

class QComboBox;
class QGroupBox;
class QLabel;
class QUrl;
class TAdvGlowButton;
class TcxComboBox;
class TcxDateEdit;

namespace xp {
class HtmlView;
}

class TxpEventForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpEventForm(QObject *Owner = nullptr);
    ~TxpEventForm() override;

    // 0 institution, 1 faculty, 2 cathedra, 3 structural division.
    int Level = 0;
    // The event whose selection button was clicked last; empty when none.
    QString SelectedId;
    // "Полный", "Чтение" or "Нет"; empty when the level has no access object.
    QString AccessLevel;
    // The page as built, before the selection buttons are drawn as links.
    QString PageText;

    // --- components
    TcxDateEdit *BegDateEdit = nullptr;
    TcxDateEdit *EndDateEdit = nullptr;
    TcxComboBox *cbMonthandYear = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *EditGoals = nullptr;
    QGroupBox *MembersGroup = nullptr;
    TcxComboBox *FacultyEdit = nullptr;
    QLabel *lblCathedra = nullptr;
    TcxComboBox *CathedraEdit = nullptr;
    QLabel *lblClass = nullptr;
    TcxComboBox *ClassEdit = nullptr;
    QGroupBox *ResponsibleGroup = nullptr;
    TcxComboBox *edtDivision = nullptr;
    TcxComboBox *edtPosition = nullptr;
    TcxComboBox *TeacherCombo = nullptr;
    xp::HtmlView *WebBrowser2 = nullptr;
    TAdvGlowButton *CloseButton = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *ResultsButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    // The caption and access object of a level; empty for another.
    static QString LevelText(int Level);
    // The header's date part of an event.
    static QString FormatEventWhen(const QDateTime &Date, const QDateTime &DEnd, int Show);
    // The weekdays of a weekly event, in the dative plural.
    static QString FormatWeekdays(int Show);
    // The key of the selected item of a tree combo and of its descendants,
    // joined by ","; empty for item 0.
    static QString CollectBranchKeys(const QComboBox *Combo);
    // The page text with each selection button drawn as a link ("select:N").
    static QString DisplayedPage(const QString &Page, const QString &Selected);

    // The printed plan's participant arguments: the group key and the
    // faculty and cathedra key lists.
    void GetPrintMembersArgs(QString &Group, QString &Faculties, QString &Cathedras) const;
    // The period is exactly the month of the month combo.
    bool IsWholeMonth() const;
    QString BuildMembersFilter() const;
    QString BuildResponsibleFilter() const;
    // The query of the period's events with both filters.
    QString EventsSQL() const;
    void BuildEventsView();
    void UpdateButtons();
    void DisableButtons();
    QString GetAccessSection() const override;
    void SetAccess() override;
    // The selected key and the count of selected events (0 or 1).
    QString GetSelection(int &Count) const;
    void FillCathedras();
    void FillClasses();
    void FillDivisions();
    void FillPositions(qint32 Division);
    void FillEmployees(qint32 Division, qint32 Position);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void RefreshButtonClick();
    void cbMonthandYearClick();
    void FacultyEditPropertiesChange();
    void CathedraEditPropertiesChange();
    void edtDivisionPropertiesChange();
    void edtPositionPropertiesChange();
    void WebBrowser2ControlClick(const QString &Id);
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void ResultsButtonClick();
    void EditGoalsClick();
    void PrintButtonClick();
    void CloseButtonClick();

private:
    // The level restriction of vw_divisions d ("" for level 0).
    QString levelKindCondition() const;
    void openEditor(qint32 Key);
    // The year and month of the month combo; false when none is chosen.
    bool selectedMonth(qint32 &Year, qint32 &Month) const;
    void anchorClicked(const QUrl &Link);
    bool m_building = false;
};
