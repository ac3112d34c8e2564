#pragma once

// The e-test exchange of one lesson occurrence with the two outside testing
// stations: the request files in the file store, the trainer's XML results
// (stored and written as journal grades) and the shooting range's results
// page, and the grid of the stored results. The lesson topic editor owns one
// on its e-test page and delegates its operations of the same names here.

#include "StringList.h"

#include <QString>
#include <QWidget>

class QPushButton;
class TcxComboBox;
class TcxTreeListColumn;
class TxpTreeList;

class TETestExchange : public QWidget
{
    Q_OBJECT
public:
    explicit TETestExchange(QWidget *parent = nullptr);
    ~TETestExchange() override;

    // The occurrence and its learners: display name with the learner key
    // (mid) as the object.
    int Sheid = 0;
    int WeekId = 0;
    TStringList Students;

    TcxComboBox *eTestType = nullptr;
    QPushButton *ETestAskButton = nullptr;
    QPushButton *ETestLoadButton = nullptr;
    TxpTreeList *eTestGrid = nullptr;
    TcxTreeListColumn *eTestMidColumn = nullptr;
    TcxTreeListColumn *eTestFIOColumn = nullptr;
    TcxTreeListColumn *eTestIDColumn = nullptr;
    TcxTreeListColumn *eTestGradeColumn = nullptr;
    TcxTreeListColumn *eTestInfoColumn = nullptr;

    // Both buttons work only when the editor is not read-only.
    void SetReadOnly(bool readOnly);

    void WriteTrainerRequest();
    void WriteShootingRequest();
    void LoadTrainerResults();
    void LoadShootingResults();

    void eTestGridLoaded();
    void LoadETestGrid(int sheid, int weekId);

    void ETestAskButtonClick();
    void ETestLoadButtonClick();

    // The trainer's rating on its ten-point scale as the journal grade:
    // "2" below 7, "3", "4", "5" from 9; empty without a rating. value gets
    // the rating times ten, truncated (0 without one or when it does not read).
    static QString TrainerGrade(const QString &rating, int &value);

private:
    QString learnerKeys() const;
    void storeResult(int request, int mid, const QString &grade, const QString &comment);
};
