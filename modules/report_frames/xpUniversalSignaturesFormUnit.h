#pragma once

// The universal signing dialog: the standard signature lines plus up to two
// option ticks that the caller's commands show and caption.

#include "xpMainSignaturesFrameUnit.h"
#include "xpSignaturesForms.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QPushButton;
class TElementsCommander;
namespace universal_signatures {
class TCheckValues;
}

class TUniversalSignaturesFrame : public TMainSignatureFrame
{
    Q_OBJECT
public:
    explicit TUniversalSignaturesFrame(QWidget *Parent = nullptr);
    ~TUniversalSignaturesFrame() override;

    QCheckBox *cbUniversal1 = nullptr, *cbUniversal2 = nullptr;
    std::unique_ptr<TElementsCommander> Commander;
    std::unique_ptr<universal_signatures::TCheckValues> CheckValues;

    // Nothing for a null list.
    void ApplyCommands(const TActiveCommands *List);
    void LoadSignatures() override;
    void SaveSignatures() override;
};

class TUniversalSignaturesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUniversalSignaturesForm(QWidget *Parent = nullptr);

    qint32 ReportID = 0;
    TxpMemParamManager *Params = nullptr;
    const TActiveCommands *Commands = nullptr;
    bool Saved = false;

    TUniversalSignaturesFrame *UniversalSignaturesFrame = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *SaveButton = nullptr, *CancelButton = nullptr;

    void FormShow();
    void SaveButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool m_shown = false;
};

// The dialog for the signing entry point.
bool RunUniversalSignaturesForm(TSigningDialogRun &Run);
