#pragma once

// The list of the work programmes of disciplines, practices and modules of
// the curricula, by admission year, level, curriculum, discipline and
// meta-discipline; it creates the missing programmes of a curriculum and
// upgrades programmes of older data versions before they open.

#include "curricula/CurriculumCourseFilters.h"
#include "xpLookFormUnit.h"

class QLabel;
class QMenu;
class QAction;
class QRadioButton;
class QCheckBox;
class TcxComboBox;
class TcxCheckComboBox;

class TxpCurriculumCourseLookForm : public TxpLookForm, public ICurriculumCourseFilters
{
    Q_OBJECT
public:
    explicit TxpCurriculumCourseLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbStudyYears = nullptr;
    TcxCheckComboBox *cbEducationLevel = nullptr;
    TcxComboBox *cbCurriculum = nullptr;
    QLabel *MilitaryProfession = nullptr;
    QRadioButton *rbCourse = nullptr;
    QRadioButton *rbPractice = nullptr;
    QRadioButton *rbModule = nullptr;
    QCheckBox *cbWithArchive = nullptr;
    QWidget *CoursePanel = nullptr;
    QLabel *lblCourse = nullptr;
    TcxComboBox *cbCourse = nullptr;
    QLabel *lblMetaCourse = nullptr;
    TcxComboBox *cbMetaCourse = nullptr;
    QPushButton *RefreshButton = nullptr;
    TAdvGlowButton *FillButton = nullptr;
    TAdvGlowButton *AddCurrButton = nullptr;
    QMenu *GridPopupMenu = nullptr;
    QAction *MenuItem1 = nullptr;

    // The programme kind: 0 disciplines, 1 practices, 2 modules.
    int Kind() const;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    // What a new curriculum module opened from here takes over.
    qint32 CurriculumFilterKey() const override;
    qint32 CourseFilterKey() const override;

    void FillStudyYears();
    void FillCurricula();
    void ShowMilitaryProfession();
    void FillCourses();
    void FillMetaCourses();
    void UpdateFillButtons(qint64 Curriculum);
    bool CheckUpgrade(bool Quiet);
    void cbCurriculumPropertiesEditValueChanged();
    void cbCoursePropertiesEditValueChanged();
    void cbMetaCoursePropertiesEditValueChanged();
    void cbEducationLevelCloseUp();
    void rbPracticeClick();
    void RefreshButtonClick();
    void FillButtonClick();
    void AddCurrButtonClick();
    // Whether the programme may serve the curriculum too: same level and
    // standard, the same hours, terms and lesson classes of its discipline.
    static bool IsCompatible(qint64 Programme, qint64 MainCurriculum, qint64 Curriculum);
    void GridPopupMenuPopup();
    void MenuItem1Click();

    // The ticked levels as a comma list, "1,2,3" for none ticked.
    QString LevelList() const;
    // Empty, or " AND c.cid IN (…) " for a user limited to his cathedras.
    static QString CathedraFilter();

private:
    qint64 key(const TcxComboBox *Combo) const;
};

namespace xp {
class TModuleRegistry;
}
void registerCurriculumCourseLookForm(xp::TModuleRegistry &Registry);
