#include "ScienceReportRowDialog.h"

#include "AdvGlowButton.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString unsavedQuestion = QStringLiteral("Есть несохранённые изменения. Отменить изменения и выйти?");

} // namespace

QString DialogText(const QWidget *Control)
{
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(Control))
        return memo->toPlainText();
    if (auto *edit = qobject_cast<const QLineEdit *>(Control))
        return edit->text();
    return QString();
}

void SetDialogText(QWidget *Control, const QString &Text)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Control))
        memo->setPlainText(Text);
    else if (auto *edit = qobject_cast<QLineEdit *>(Control))
        edit->setText(Text);
}

TScienceReportRowDialog::TScienceReportRowDialog(QObject *Owner, const char *Name, TCloseWithChanges CloseWithChanges,
                                                 int SaveResult, int CancelResult)
    : TxpForm(Owner, TDeferredCreate{}), m_closeWithChanges(CloseWithChanges), m_saveResult(SaveResult),
      m_cancelResult(CancelResult)
{
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(QStringLiteral("Изменение"));
    resize(620, 520);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(8, 8, 8, 8);
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    root->addLayout(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

QLineEdit *TScienceReportRowDialog::AddEdit(const char *Name, const QString &Caption)
{
    auto *edit = new TcxTextEdit(ClientArea());
    edit->setObjectName(QString::fromLatin1(Name));
    xp::record_form::AddRow(m_grid, m_row, ClientArea(), Caption, edit);
    connect(edit, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("cxChange"), [this] { cxChange(); }); });
    return edit;
}

QPlainTextEdit *TScienceReportRowDialog::AddMemo(const char *Name, const QString &Caption)
{
    auto *memo = new TcxMemo(ClientArea());
    memo->setObjectName(QString::fromLatin1(Name));
    memo->setMinimumHeight(56);
    xp::record_form::AddRow(m_grid, m_row, ClientArea(), Caption, memo);
    m_grid->setRowStretch(m_row - 1, 1);
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { Guard(QStringLiteral("cxChange"), [this] { cxChange(); }); });
    return memo;
}

void TScienceReportRowDialog::Fill(const std::function<void()> &Filler)
{
    m_filling = true;
    Filler();
    m_filling = false;
}

void TScienceReportRowDialog::cxChange()
{
    if (!m_filling)
        Modified = true;
}

bool TScienceReportRowDialog::Refuse(QWidget *Control, const QString &Text)
{
    Control->setFocus();
    ShowInformation(Text);
    return false;
}

bool TScienceReportRowDialog::CheckNumber(QLineEdit *Edit)
{
    bool ok = false;
    const int number = Edit->text().trimmed().toInt(&ok);
    if (ok && number > 0)
        return true;
    return Refuse(Edit, QStringLiteral("Некорректное значение \"№ п/п\""));
}

void TScienceReportRowDialog::finish(int Result)
{
    if (Result != 0)
        SetModalResult(Result);
    else
        close();
}

void TScienceReportRowDialog::SaveButtonClick()
{
    if (!Validate())
        return;
    Saved = true;
    Modified = false;
    finish(m_saveResult);
}

void TScienceReportRowDialog::CancelButtonClick()
{
    if (Modified) {
        if (!ConfirmYesNo(unsavedQuestion))
            return;
    } else {
        Saved = false;
    }
    Modified = false;
    finish(m_cancelResult);
}

bool TScienceReportRowDialog::FormCloseQuery()
{
    if (!Modified)
        return true;
    if (m_closeWithChanges == TCloseWithChanges::Refuse)
        return false;
    return ConfirmYesNo(unsavedQuestion);
}

void TScienceReportRowDialog::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    Guard(QStringLiteral("FormCloseQuery"), [this, &canClose] { canClose = FormCloseQuery(); });
    if (!canClose) {
        e->ignore();
        return;
    }
    TxpForm::closeEvent(e);
}
