#pragma once

// An achievement indicator of a competence code: its code and wording, what
// the learner must know, be able to do, master and have practised, and the
// disciplines and courses in which it is attained.

#include "xpEditFormUnit.h"

class QCheckBox;
class QTabWidget;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpCompIndicatorForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCompIndicatorForm(QObject *Owner = nullptr);

    // --- what the opener hands over
    QString ProposedCode;
    // Comma texts of meta_course and courses keys, "0" first.
    QString DisciplineList = QStringLiteral("0");
    QString CourseList = QStringLiteral("0");
    // The competence's key and the same as text; a caller that hands only
    // the Qt property "compet_code_id" is read from that.
    qint32 CompetCodeId = 0;
    QString CompetCodeIdText;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsCourses = nullptr, *tsKnow = nullptr, *tsBeAble = nullptr, *tsHave = nullptr,
            *tsExperience = nullptr;
    TcxDBTextEdit *cxDBEdtCompetCode = nullptr, *cxDBEdtCompetID = nullptr;
    TcxDBMemo *cxDBStudyResMemo = nullptr, *cxDBKnowMemo = nullptr, *cxDBBeAbleMemo = nullptr, *cxDBHaveMemo = nullptr,
              *cxDBExpMemo = nullptr;
    TcxTreeList *CoursesGrid = nullptr;
    TcxTreeListColumn *CoursesColumn = nullptr, *shortNameColumn = nullptr, *OkColumn = nullptr, *CoursesIDColumn = nullptr,
                      *statusColumn = nullptr;
    QCheckBox *cbFilterCourses = nullptr;
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    TcxStyle *GrayHeader = nullptr;

    // --- overrides
    void FormShow() override;
    bool ValidateData() override;
    void SaveData() override;

    // --- handlers
    void CoursesGridLoaded();
    void cxGrayHeaderStyleRepLoaded();
    void CoursesGridClick();
    void CoursesGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    // The tree of the handed disciplines with their courses.
    void FillCourses();
    // The competence the indicator belongs to.
    qint32 CompetenceKey() const;

private:
    bool refuse(QWidget *Editor, const QString &Message);
};
