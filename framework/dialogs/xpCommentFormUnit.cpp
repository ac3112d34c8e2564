/*
 * Builds the comment and note window in code and runs it as one modal call. The constructor
 * creates the widgets, and EditComment makes a form on the stack, copies the caller's values into
 * it, applies the access rights and shows it. The two buttons only set a modal result. The
 * caller's variables are written after the modal loop and only for mrOk, so a cancelled edit needs
 * no undo.
 */
#include "xpCommentFormUnit.h"

#include "genmessagesunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The base is constructed with the deferred tag, so the widgets already exist when FinishCreate
// runs; keep buildUi before it.
TxpCommentForm::TxpCommentForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpCommentForm::buildUi()
{
    setObjectName(QStringLiteral("xpCommentForm"));
    setWindowTitle(QStringLiteral("Комментарий"));
    resize(440, 300);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(4, 4, 4, 4);

    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Created without a parent: addTab below hands the page to PageControl, which then owns and
    // deletes it. TabNote works the same way.
    TabComment = new QWidget;
    TabComment->setObjectName(QStringLiteral("TabComment"));
    auto *commentLayout = new QVBoxLayout(TabComment);
    lblPrompt = new QLabel(TabComment);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    edtComment = new QPlainTextEdit(TabComment);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    commentLayout->addWidget(lblPrompt);
    commentLayout->addWidget(edtComment, 1);
    PageControl->addTab(TabComment, QStringLiteral("Комментарий"));
    TabNote = new QWidget;
    TabNote->setObjectName(QStringLiteral("TabNote"));
    auto *noteLayout = new QVBoxLayout(TabNote);
    edtNote = new QPlainTextEdit(TabNote);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    noteLayout->addWidget(edtNote, 1);
    PageControl->addTab(TabNote, QStringLiteral("Замечания"));
    layout->addWidget(PageControl, 1);

    ActivityPanel = new QWidget(ClientArea());
    ActivityPanel->setObjectName(QStringLiteral("ActivityPanel"));
    auto *activity = new QHBoxLayout(ActivityPanel);
    cbActive = new QCheckBox(QStringLiteral("Активность на занятии"), ActivityPanel);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    activity->addWidget(cbActive);
    layout->addWidget(ActivityPanel);

    weightPanel = new QWidget(ClientArea());
    weightPanel->setObjectName(QStringLiteral("weightPanel"));
    auto *weight = new QHBoxLayout(weightPanel);
    lbWeight = new QLabel(QStringLiteral("Вес оценки"), weightPanel);
    lbWeight->setObjectName(QStringLiteral("lbWeight"));
    cbWeight = new QComboBox(weightPanel);
    cbWeight->setObjectName(QStringLiteral("cbWeight"));
    weight->addWidget(lbWeight);
    weight->addWidget(cbWeight, 1);
    layout->addWidget(weightPanel);

    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->addStretch(1);
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), BottomPanel);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    layout->addWidget(BottomPanel);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Connected before EditComment fills the memos, so setPlainText there already fires both
    // handlers, not just typing by the user.
    connect(edtComment, &QPlainTextEdit::textChanged, this, [this] { edtCommentPropertiesChange(); });
    connect(edtNote, &QPlainTextEdit::textChanged, this, [this] { edtNotePropertiesChange(); });
}

bool EditComment(const QString &Prompt, QString &Comment, QString &Note, int &Active, bool HideActivity)
{
    TxpCommentForm form;
    form.PageControl->setCurrentWidget(form.TabNote);
    form.lblPrompt->setText(Prompt);
    form.edtComment->setPlainText(Comment);
    form.edtNote->setPlainText(Note);
    // Any positive number ticks the box; 0 and negative values leave it clear. An Active of 5 that
    // is saved unchanged therefore comes back as 1.
    form.cbActive->setChecked(Active > 0);
    form.ActivityPanel->setVisible(!HideActivity);
    form.weightPanel->hide();
    // The last switch decides which page the user sees first, here the comment.
    form.PageControl->setCurrentWidget(form.TabComment);
    // The rights are read now, so that a read-only form opens read-only.
    form.UpdateAccess();
    // ReadOnly is tested after UpdateAccess has run. "Сохранить" is the button that gives mrOk, so
    // with it disabled "Отмена" leaves the caller's values alone.
    if (form.ReadOnly) {
        form.SaveButton->setEnabled(false);
        form.edtComment->setEnabled(false);
    }
    if (form.ShowModal() != mrOk)
        return false;
    Comment = form.edtComment->toPlainText();
    Note = form.edtNote->toPlainText();
    // The && binds before the ?:, so a hidden box gives 0 even if it is ticked: Active 1 with
    // HideActivity set returns as 0 on mrOk.
    Active = form.cbActive->isChecked() && !HideActivity ? 1 : 0;
    return true;
}
