#pragma once

#include "xpFormUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QLabel;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvGlowButton;

// A picture of a question, kept for the form's life.
class TQuestionImage
{
public:
    int QuestionID = 0;
    QString Name;
    QByteArray Data;
};

// How one learner did in one homework test: every question of the set with
// the points earned, when the answer came and the verdict, which the
// teacher may overrule and save; the focused question's text with its
// pictures, the learner's and the right answers; the total and the grade.
class TStudentTestResultForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TStudentTestResultForm(QObject *Owner = nullptr);
    ~TStudentTestResultForm() override;

    // --- inputs
    int mid = 0;
    int questionset = 0;
    int sheid = 0;
    int week_id = 0;
    int hwid = 0;

    // --- components
    QLabel *lbFIO = nullptr;
    QLabel *lbTest = nullptr;
    QTreeWidget *Questions = nullptr;
    QLabel *TestDesc = nullptr;
    QTextBrowser *QView = nullptr;
    QTreeWidget *Answers = nullptr;
    QTreeWidget *Correct = nullptr;
    QLabel *Grade = nullptr;
    QLabel *BallsTotal = nullptr;
    TAdvGlowButton *BitBtn1 = nullptr;
    TAdvGlowButton *BitBtn2 = nullptr;

    struct TQuestionRow
    {
        int id = 0;
        int pos = 0;
        int score = 0;
        int q_score = 0;
        QDateTime received;
        QString text;
        QString name;
        bool correct = false;
    };
    // Columns of the question list.
    enum { colNum, colName, colScore, colReceived, colCorrect };

    int Attempt = 0;
    // Thresholds of the grades 5, 4, 3, 2.
    int Thresholds[4] = {0, 0, 0, 0};
    int GradeValue = 0;
    int Total = 0;
    int ShownQuestion = 0;
    std::vector<TQuestionRow> Rows;
    std::vector<std::unique_ptr<TQuestionImage>> ImageCache;
    std::vector<TQuestionImage *> Pictures;
    QString Html;

    void RefreshAll();
    void LoadQuestions();
    void LoadThresholds();
    void LoadHeader();
    void UpdateTotals();
    void ShowQuestionText();
    void LoadCorrectAnswers();
    void LoadLearnerAnswers();
    void SaveResults();

    // --- handlers (row = position in Rows)
    bool QuestionsEditing(int Row, int Column) const;
    void QuestionsNewText(int Row, int Column, const QString &Text);
    void QuestionsChecked(int Row, bool Checked);
    void QuestionsFocusChanged(int Row);
    QString QuestionsGetText(int Row, int Column) const;
    // The picture of an address "selvaro://image<index>"; null otherwise.
    QImage IpHtmlDataProvider1GetImage(const QString &Url) const;
    void BitBtn1Click();

private:
    void buildUi();
    void fillRow(int Row);
    void fillAnswerTree(QTreeWidget *Tree, int Type, const QString &SQL, bool WithFlags);
    bool m_filling = false;
};
