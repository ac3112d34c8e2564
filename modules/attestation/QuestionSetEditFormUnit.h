#pragma once

#include "xpEditFormUnit.h"

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QTabWidget;
class TDataSource;
class TVirtualStringTree;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TqdmQuery;

// The record form of a test (question set): its name, work programme,
// topic, year, term, thresholds, attempts and shuffle switch, and its
// ordered list of questions. Opened from the list of tests and, with
// "homework", from the homework forms with the lesson's programme, year
// and term.
class TQuestionSetEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TQuestionSetEditForm(QObject *Owner = nullptr);
    ~TQuestionSetEditForm() override;

    struct TRow
    {
        int Id = 0;
        QString Name;
        QString Topic;
        int Score = 0;
        int Minutes = 0;
    };

    QTabWidget *Pages = nullptr;
    QWidget *MainTab = nullptr, *QTab = nullptr;
    TcxDBTextEdit *edtName = nullptr, *edtBall5 = nullptr, *edtBall4 = nullptr, *edtBall3 = nullptr,
                  *edtCountTrying = nullptr;
    TcxDBLookupComboBox *edtCourse = nullptr, *edtTema = nullptr, *edtKurs = nullptr, *edtSemestr = nullptr;
    QCheckBox *cbPrivate = nullptr, *cbshuffleanswers = nullptr;
    TcxDBMemo *edtDesc = nullptr;
    TVirtualStringTree *QList = nullptr;
    TAdvGlowButton *QAdd = nullptr, *QRemove = nullptr, *MoveUp = nullptr, *MoveDown = nullptr;
    QLabel *lblError = nullptr;

    std::vector<TRow> Rows;
    bool Homework() const { return ParamText == QStringLiteral("homework"); }

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void OnDoShow() override;

    // Appends the rows of the query (id, name, score, worktime,
    // title_index).
    void LoadQuestions(const QString &SQL);
    void CheckTimeScore();
    void FillTopics();
    void FillTerms();
    void SaveQuestions();

    void QAddClick();
    void QRemoveClick();
    void MoveUpClick();
    void MoveDownClick();
    void edtCourseChange();
    void edtKursChange();
    void edtSemestrChange();
    void edtTemacxLookupComboBoxPropertiesChange();

private:
    void buildUi();
    void fillList();
    int fieldKey(const char *Name) const;
    qint32 recordId() const;
    std::unique_ptr<TqdmQuery> qryCourses, qryYears, qryTerms, qryTopics;
    TDataSource *dsCourses = nullptr, *dsYears = nullptr, *dsTerms = nullptr, *dsTopics = nullptr;
};
