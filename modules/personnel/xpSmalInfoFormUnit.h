#pragma once

#include "xpFormUnit.h"

class QLabel;
class TcxImage;

// The small card of a person: photo, name, birth data, languages, the mean
// entry grade and the transfer noted in the journal. A click or Esc closes it.
class TxpSmalInfoForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSmalInfoForm(QObject *Owner = nullptr);
    ~TxpSmalInfoForm() override;

    // The person; the second key is kept for the callers that pass one.
    qint32 Mid = 0;
    qint32 Mid2 = 0;
    // Leaves the transfer line out.
    bool NoTransfer = false;

    TcxImage *PhotoEdit = nullptr;
    QLabel *LastNameLabel = nullptr;
    QLabel *FirstNameLabel = nullptr;
    QLabel *YearLabel = nullptr;
    QLabel *PlaceLabel = nullptr;
    QLabel *LanguageLabel = nullptr;
    QLabel *BallLabel = nullptr;
    QLabel *lbTransfer = nullptr;

    void FormShow() override;
    void FormClick();

    // The card's query and the transfer query of a person.
    static QString CardSQL(qint32 Mid);
    static QString TransferSQL(qint32 Mid);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
};
