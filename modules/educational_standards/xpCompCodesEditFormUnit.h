#pragma once

// A competence code: its code and wording, what a learner must know, be able
// to do, master and have practised, its features, category and type, the
// objects of that type it belongs to, the disciplines that form it and its
// achievement indicators.

#include "xpEditFormUnit.h"

#include <QStringList>

#include <memory>

class QCheckBox;
class QTabWidget;
class QToolButton;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmButtonEdit;
class TqdmQuery;

class TxpCompCodesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCompCodesEditForm(QObject *Owner = nullptr);
    ~TxpCompCodesEditForm() override;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsCourses = nullptr, *tsKnow = nullptr, *tsBeAble = nullptr, *tsHave = nullptr,
            *tsExperience = nullptr, *tsIndicators = nullptr;
    TcxDBTextEdit *cxDBEdtCompetCode = nullptr;
    TcxDBLookupComboBox *cbMainFeature = nullptr, *cbDomainFeature = nullptr, *cbCompetenceCategory = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    TcxComboBox *cbCodeType = nullptr;
    TqdmButtonEdit *qdmButtonEdit1 = nullptr;
    TcxDBMemo *cxDBStudyResMemo = nullptr, *cxDBKnowMemo = nullptr, *cxDBBeAbleMemo = nullptr, *cxDBHaveMemo = nullptr,
              *cxDBExpMemo = nullptr;
    TcxTreeList *CoursesGrid = nullptr;
    TcxTreeListColumn *CoursesColumn = nullptr, *shortNameColumn = nullptr, *OkColumn = nullptr, *CoursesIDColumn = nullptr,
                      *statusColumn = nullptr;
    QCheckBox *cbFilterCourses = nullptr;
    TcxTreeList *IndicatorsList = nullptr;
    TcxTreeListColumn *IndicatorsIDCol = nullptr, *IndicatorsCodeCol = nullptr, *IndicatorsNameCol = nullptr;
    TAdvGlowButton *AddIndicator = nullptr, *DeleteIndicator = nullptr, *EditIndicator = nullptr;
    TAdvGlowButton *ProgramResultButton = nullptr, *SaveAndReloadButton = nullptr;
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    TcxStyle *GrayHeader = nullptr, *StyleMeta = nullptr;

    // --- state
    // The linked objects' keys, comma text; stored as link_fgos.
    QString LinkList;
    // The sort of the discipline tree: the tmp_courses column, empty for none.
    QString SortColumn;
    bool SortDescending = false;
    // 1 after an indicator was deleted, 0 after the list was read.
    qint32 IndicatorsTag = 0;

    // --- overrides
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SetAccess() override;
    void FormCreate() override;

    // --- handlers
    void CoursesGridLoaded();
    void IndicatorsListLoaded();
    void cxGrayHeaderStyleRepLoaded();
    void CoursesGridClick();
    void CoursesGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void HeaderClick(TcxTreeListColumn *Column);
    void cbFilterCoursesClick();
    void cbKeyDown(TcxDBLookupComboBox *Combo, int Key);
    void cbCodeTypecxComboBoxPropertiesChange();
    void cbCodeTypeEditingDone();
    void qdmButtonEdit1ButtonClick();
    void qdmButtonEdit1Change() {}
    void SpeedButton1Click();
    void PageControlChange();
    void AddIndicatorClick();
    void DeleteIndicatorClick();
    void EditIndicatorClick();
    void ProgramResultButtonClick();
    void SaveAndReloadButtonClick();
    void TableAfterPost();

    // --- steps
    void BuildCourseTables(qint32 Key);
    // The names of the linked objects and the locks of type and main feature.
    void ShowLinkText();
    void FillCourses();
    void FillIndicators();
    // The checked disciplines and the checked courses under them, "0" first.
    void CheckedLists(QString &Disciplines, QString &Courses) const;

private:
    void buildUi();
    qint32 recordKey() const;
    TcxTreeListNode *addCourseRow(TcxTreeListNode *Parent, qint32 Key, const QString &Name, const QString &Short, bool Checked,
                                  const QString &Status);
    bool openIndicator(qint32 Id, const QString &Proposed);
    bool refuse(QWidget *Control, const QString &Message);

    std::unique_ptr<TqdmQuery> qMainFeature, qDomainFeature, qCategory;
    TDataSource *dsMainFeature = nullptr, *dsDomainFeature = nullptr, *dsCategory = nullptr;
    // The five texts as they were at the save; the empty ones become null.
    QStringList m_emptyTexts;
    qint32 m_postedKey = 0;
    qint32 m_loadedKey = 0;
};
