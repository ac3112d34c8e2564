/*
 * Adds two option ticks to the main signature frame and hosts the result in a modal dialog. The
 * ticks start hidden, and the caller's commands show and caption them. Loading and saving run the
 * base class first and then handle the tick states, which also go to the report when Params is
 * set. The dialog applies the commands and loads the frame on its first show, and the run function
 * returns whether the user saved.
 */
#include "xpUniversalSignaturesFormUnit.h"

#include "cxTreeList.h"
#include "xpMainSignaturesFrameUnit.h"
#include "xpAppUnit.h"
#include "xpUniversalSignaturesUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TUniversalSignaturesFrame::TUniversalSignaturesFrame(QWidget *Parent) : TMainSignatureFrame(Parent)
{
    setObjectName(QStringLiteral("UniversalSignaturesFrame"));
    SignTree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // A signer's post may be typed or picked by its cell's button; the person
    // comes from the picker of its cell's button only.
    for (TcxTreeListColumn *c : {SignPostColumn, SignFIOColumn})
        c->setOptions({TcxTreeDataOption::tlEditing});
    SignFIOColumn->Properties()->setReadOnly(true);
    auto *box = new QVBoxLayout(ExtraArea);
    box->setContentsMargins(0, 0, 0, 0);
    cbUniversal1 = new QCheckBox(QStringLiteral("Универсальный комбо 1"), ExtraArea);
    cbUniversal1->setObjectName(QStringLiteral("cbUniversal1"));
    cbUniversal2 = new QCheckBox(QStringLiteral("Универсальный комбо 2"), ExtraArea);
    cbUniversal2->setObjectName(QStringLiteral("cbUniversal2"));
    box->addWidget(cbUniversal1);
    box->addWidget(cbUniversal2);
    // Shown only by a command. A tick that stays hidden is still loaded, saved and reported with
    // its state.
    cbUniversal1->setVisible(false);
    cbUniversal2->setVisible(false);
    // The commander keeps plain pointers to the ticks, so they have to be created first.
    Commander = std::make_unique<TElementsCommander>(cbUniversal1, cbUniversal2);
}

// Placed where TElementsCommander and TCheckValues are complete types, as their unique_ptr members
// require for deletion.
TUniversalSignaturesFrame::~TUniversalSignaturesFrame() = default;

void TUniversalSignaturesFrame::ApplyCommands(const TActiveCommands *List)
{
    // Execute throws on a null list; here null simply means that there are no commands.
    if (List)
        Commander->Execute(List);
}

void TUniversalSignaturesFrame::LoadSignatures()
{
    TMainSignatureFrame::LoadSignatures();
    // Frees the old object before the new one is built. The assignment alone would construct the
    // new one first, and both would exist for a moment.
    CheckValues.reset();
    CheckValues = std::make_unique<universal_signatures::TCheckValues>(
        ReportID, xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0, cbUniversal1, cbUniversal2);
    CheckValues->Load(QStringLiteral("UCheked"));
}

void TUniversalSignaturesFrame::SaveSignatures()
{
    TMainSignatureFrame::SaveSignatures();
    // CheckValues is created by LoadSignatures, so a load must come before any save; the dialog
    // ensures this on its first show.
    CheckValues->Save(QStringLiteral("UCheked"));
    if (Params)
        CheckValues->ToReport(QStringLiteral("UCheked"), *Params);
}

TUniversalSignaturesForm::TUniversalSignaturesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("UniversalSignaturesForm"));
    auto *root = new QVBoxLayout(this);
    UniversalSignaturesFrame = new TUniversalSignaturesFrame(this);
    root->addWidget(UniversalSignaturesFrame, 1);
    Panel1 = CreateSigningButtonPanel(this, SaveButton, CancelButton);
    root->addWidget(Panel1);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(560, 480);
}

void TUniversalSignaturesForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TUniversalSignaturesForm::FormShow()
{
    UniversalSignaturesFrame->ReportID = ReportID;
    UniversalSignaturesFrame->Params = Params;
    // Without commands both ticks stay hidden and the dialog offers the standard lines only.
    if (Commands)
        UniversalSignaturesFrame->ApplyCommands(Commands);
    UniversalSignaturesFrame->LoadSignatures();
}

void TUniversalSignaturesForm::SaveButtonClick()
{
    // Confirmed only after the save: a failed one leaves the dialog open
    // and a later close box a cancellation.
    UniversalSignaturesFrame->SaveSignatures();
    Saved = true;
    accept();
}

void TUniversalSignaturesForm::CancelButtonClick()
{
    Saved = false;
    reject();
}

bool RunUniversalSignaturesForm(TSigningDialogRun &Run)
{
    TUniversalSignaturesForm form(QApplication::activeWindow());
    form.ReportID = Run.ReportId;
    form.Params = Run.Params;
    // Only the pointer is kept, so the list must stay alive until exec returns.
    form.Commands = Run.Commands;
    form.exec();
    return form.Saved;
}
