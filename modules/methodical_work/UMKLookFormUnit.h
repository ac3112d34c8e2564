#pragma once

// "Электронные учебно-методические комплексы": the teaching kits (umk) by
// intake year, curriculum, discipline, work-programme discipline and
// cathedra, and the generation of a curriculum's missing kits. What a user
// sees and changes follows the level of "ЭУМК. Администратор" and the
// user's own ties to the disciplines, kept in the session table
// tmp_self_cids.

#include "xpLookFormUnit.h"

#include <QString>

class QPushButton;
class TAdvGlowButton;
class TcxComboBox;

// The session table of the user's ties to the disciplines.
inline constexpr const char16_t *UmkSelfCidsTable = u"tmp_self_cids";

// The disciplines (cid) of the qualification demands DemandCondition selects
// (a condition on qd.q_demand_id): named, of a named group, of the groups of
// a named cycle.
QString UmkDemandCoursesSql(const QString &DemandCondition);

class TUMKLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TUMKLookForm(QObject *Owner = nullptr);
    ~TUMKLookForm() override;

    // --- components
    TcxComboBox *cbStudyyear = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbDiscipline = nullptr;
    TcxComboBox *cbPredmet = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    QPushButton *RefreshButton1 = nullptr;
    TAdvGlowButton *MakeButton = nullptr;

    // --- state
    // 0 own disciplines only, 1 all read (own editable), 2 all.
    int AccessMode = 0;
    bool MayGenerate = false;
    bool Loading = true;

    // The creation statement of tmp_self_cids for the user.
    static QString BuildSelfCidsSQL(qint32 Mid);
    // In mode 0 the join that keeps the user's own disciplines (Column
    // their key), else nothing.
    QString OwnDisciplinesJoin(const QString &Column) const;
    // The statement in front of every filter and list query.
    QString SelfCidsPrefix() const;

    QString GetAccessSection() const override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void SetAccess() override;

    void FormCreate() override;
    void FormDestroy();
    void FillStudyYears();
    void FillCathedras();
    void FillPlans();
    void FillMetaCourses(qint64 Cathedra);
    void FillCourses(qint64 Curriculum, qint64 MetaCourse, qint64 Cathedra);
    void RowChanged();
    void MakeKits();
    void DataGridAdvDrawDataCell(int Record, QColor &Background);
    // The keys of a filter: the selected one, else all of its list ("0"
    // for none).
    static QString FilterKeys(const TcxComboBox *Combo);

    // --- handlers
    void MakeButtonClick();
    void RefreshButton1Click();
    void cbYearcxComboBoxPropertiesEditValueChanged();
    void cbPlanPropertiesEditValueChanged();
    void cbDisciplinePropertiesEditValueChanged();
    void cbCathedraPropertiesEditValueChanged();

private:
    void buildUi();
    void openKit(qint32 Id, bool ReadOnlyKit);
    // The filters below the one changed, filled again (quiet while loading).
    void refillFilters(bool Plans, bool MetaCourses);
    void updateMakeButton();
    bool rowReadOnly() const;
    bool m_handlersAttached = false;
    bool m_tableDropped = false;
};

// A new list, not shown, for the main window's command.
TUMKLookForm *CreateUMKLookForm(QObject *Owner);
