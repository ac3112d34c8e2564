/*
 * Edits one ios_links record: a title, a link and a PNG emblem. The controls are bound to the
 * form's DataSource, so there is no copying between them and the table here. ValidateData checks
 * the two texts and SaveData flags the record before the base class saves it.
 */
#include "IOSLinkEditFormUnit.h"

#include "cxDBControls.h"
#include "cxDBImage.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

TIOSLinkEditForm::TIOSLinkEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("IOSLinkEditFormUnit"));
    setWindowTitle(QStringLiteral("Информационный ресурс"));
    Table->SetTableName(QStringLiteral("ios_links"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    using namespace xp::record_form;
    edtTitle = DBText(ClientPanel, DataSource, "edtTitle", "title");
    AddRow(grid, row, ClientPanel, QStringLiteral("Название"), edtTitle);
    edtLink = DBText(ClientPanel, DataSource, "edtLink", "link");
    AddRow(grid, row, ClientPanel, QStringLiteral("Ссылка"), edtLink);
    imgIcon = new TcxDBImage(ClientPanel);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->SetDataSource(DataSource);
    imgIcon->SetDataField(QStringLiteral("icon"));
    imgIcon->setImageType(TImageType::imgPNG);
    // The user can exchange the emblem through the clipboard or a file, or delete it; ValidateData
    // does not ask for one.
    imgIcon->setVisibleButtons({TVisibleButtonsKind::btnCut, TVisibleButtonsKind::btnCopy, TVisibleButtonsKind::btnPast,
                                TVisibleButtonsKind::btnDel, TVisibleButtonsKind::btnLoad, TVisibleButtonsKind::btnSave});
    imgIcon->setMinimumSize(96, 96);
    AddRow(grid, row, ClientPanel, QStringLiteral("Эмблема"), imgIcon);
    resize(520, 300);
    FinishCreate();
}

bool TIOSLinkEditForm::ValidateData()
{
    // The base check runs first and its refusal ends the validation, so the user sees one
    // complaint at a time.
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtTitle->text().isEmpty()) {
        ShowWarning(QStringLiteral("Введите название"));
        edtTitle->setFocus();
        return false;
    }
    if (edtLink->text().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте ссылку"));
        edtLink->setFocus();
        return false;
    }
    return true;
}

void TIOSLinkEditForm::SaveData()
{
    // Both flags are set before the base call, whether or not a field was edited.
    Modified = true;
    Accepted = true;
    TxpEditForm::SaveData();
}
