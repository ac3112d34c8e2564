/*
 * Builds a two-box record form in its constructor, post above full name, each bound to a field of
 * DataSource, and marks the form accepted when its save button is used.
 */
#include "externalmemberseditunit.h"

#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

// Table and key come from the registry.
Texternalmembers::Texternalmembers(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("externalmembers"));
    setWindowTitle(QStringLiteral("Внешний участник"));
    resize(520, 140);
    auto *g = new QGridLayout(ClientPanel);
    g->setColumnStretch(1, 1);
    int row = 0;
    AddRow(g, row, ClientPanel, QStringLiteral("Должность"), DBText(ClientPanel, DataSource, "edtRank", "rank", 255));
    AddRow(g, row, ClientPanel, QStringLiteral("Фамилия, Имя, Отчество"), DBText(ClientPanel, DataSource, "edtFio", "fio", 255));
    // Ends the creation put off by TDeferredCreate, now that the bound boxes exist.
    FinishCreate();
}

void Texternalmembers::SaveButtonClick()
{
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}
