#pragma once

// The plan table of a lesson's course: three parts with their study
// questions, a time per row, content and questions texts, and a total row.
// The lesson topic editor owns one on its plan page and delegates its
// operations of the same names here.

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidgetItem;
class TcxMemo;
class TVirtualStringTree;

struct TLessonPartRow
{
    int id = 0; // 0: not stored for this record
    QString name;
    int time = 0;
    QString content;
    QString questions;
};

class TLessonPartsPlan : public QWidget
{
    Q_OBJECT
public:
    using PNode = QTreeWidgetItem *;

    explicit TLessonPartsPlan(QWidget *parent = nullptr);

    TVirtualStringTree *lParts = nullptr;
    QPushButton *btnAddPart = nullptr;
    QPushButton *btnDeletePart = nullptr;
    TcxMemo *pContent = nullptr;
    TcxMemo *pQuestion = nullptr;

    // The tree's tag: 1 when the tree holds the record's own parts (loaded
    // from the record or changed since), 0 when it shows the template.
    int Tag = 0;

    // The statements of the save go through this; the data module by default.
    std::function<void(const QString &)> ExecuteSQL;

    void InitPartsTree();
    void LoadPartsFromRecord(int recordKey, bool fact);
    void LoadPartsFromPlan(int courseTemaDetail);
    void RecalcPartTimes();
    void SaveParts(int recordKey, bool fact);
    void DeleteRecordParts(int recordKey, bool fact);
    // The editor's save of the tree: its own parts are written, an untouched
    // template removes the record's parts of the mode.
    void StoreParts(int recordKey, bool fact);

    // The four top rows: introductory, main, final, total.
    PNode TopRow(int part) const { return FTop[part]; }
    static TLessonPartRow *Row(PNode node);

    // Handlers of the tree, the memos and the buttons.
    void lPartsGetText(TVirtualStringTree *sender, PNode node, int column, QString &text);
    void lPartsEditing(TVirtualStringTree *sender, PNode node, int column, bool &allowed);
    void lPartsClick();
    void lPartsNewText(TVirtualStringTree *sender, PNode node, int column, const QString &text);
    void lPartsFocusChanged(TVirtualStringTree *sender, PNode node, int column);
    void pContentChange();
    void pQuestionChange();
    void btnAddPartClick();
    void btnDeletePartClick();

private:
    void loadRows(const QString &sql, bool ownRows);
    void setMemo(TcxMemo *memo, const QString &text);

    PNode FTop[4] = {nullptr, nullptr, nullptr, nullptr};
};
