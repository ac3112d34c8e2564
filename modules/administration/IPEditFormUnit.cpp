/*
 * Edits one ip_white_list record, whose address lies in four integer columns where NULL means
 * "any" and is shown as "*". The four part boxes are not bound to the data: NewData and LoadData
 * fill them, ValidateData checks their text and SaveData copies them back. Only the comment is
 * bound through DataSource.
 */
#include "IPEditFormUnit.h"

#include "Field.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// In the order of Parts: index 0 is ip1, index 3 is ip4.
const char *const IpPartFields[] = {"ip1", "ip2", "ip3", "ip4"};

} // namespace

TIPEditForm::TIPEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("IPEditForm"));
    setWindowTitle(QStringLiteral("IP"));
    Table->SetTableName(QStringLiteral("ip_white_list"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    auto *address = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            address->addWidget(new QLabel(QStringLiteral("."), ClientPanel));
        auto *part = new QLineEdit(ClientPanel);
        part->setObjectName(QStringLiteral("edIP%1").arg(i + 1));
        part->setMaxLength(3);
        part->setMaximumWidth(48);
        // An unbound box has to report its changes itself. textEdited fires for typing but not for
        // setText, so filling the boxes does not mark the record as modified.
        connect(part, &QLineEdit::textEdited, this, [this] { MarkModified(); });
        address->addWidget(part);
        Parts[size_t(i)] = part;
    }
    address->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("IP"), ClientPanel), 0, 0);
    grid->addLayout(address, 0, 1);
    edComment = xp::record_form::DBText(ClientPanel, DataSource, "edComment", "comment");
    grid->addWidget(new QLabel(QStringLiteral("Комментарий"), ClientPanel), 1, 0);
    grid->addWidget(edComment, 1, 1);
    resize(420, 150);
    FinishCreate();
}

void TIPEditForm::NewData()
{
    TxpEditForm::NewData();
    for (QLineEdit *p : Parts)
        p->setText(QStringLiteral("*"));
}

void TIPEditForm::LoadData()
{
    TxpEditForm::LoadData();
    for (int i = 0; i < 4; ++i) {
        // A closed table, a missing field and a NULL all end up as "*".
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(IpPartFields[i])) : nullptr;
        Parts[size_t(i)]->setText(!f || f->IsNull() ? QStringLiteral("*") : QString::number(f->AsInteger()));
    }
}

bool TIPEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    for (QLineEdit *p : Parts) {
        const QString text = p->text().trimmed();
        if (text.isEmpty()) {
            ShowWarning(QStringLiteral("Пустой IP"));
            p->setFocus();
            return false;
        }
        bool ok = false;
        const int value = text.toInt(&ok);
        // "*" must stand alone: "1*" and "256" are refused, "0" and "255" pass.
        if (text != QStringLiteral("*") && (!ok || value < 0 || value > 255)) {
            ShowWarning(QStringLiteral("Неверный IP (формат 0..255, *)"));
            p->setFocus();
            return false;
        }
    }
    return true;
}

void TIPEditForm::SaveData()
{
    // Fields can be written only in edit or insert state; a new record stays in insert.
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    for (int i = 0; i < 4; ++i) {
        TField *f = Table->FieldByName(QString::fromLatin1(IpPartFields[i]));
        // Relies on ValidateData having passed, since toInt would turn other text into 0.
        const QString text = Parts[size_t(i)]->text().trimmed();
        if (text == QStringLiteral("*"))
            f->Clear();
        else
            f->SetAsInteger(text.toInt());
    }
    // Stamps the record with the current user's Mid, or 0 without user info.
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0);
    Modified = true;
    Accepted = true;
    TxpEditForm::SaveData();
}
