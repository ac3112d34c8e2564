/*
 * Keeps a link's dataset pointer and its entry in that dataset's m_links in step, so a link is
 * listed at most once.
 */
#include "DataLink.h"

#include "BufDataset.h"

#include <algorithm>

TDataLink::~TDataLink()
{
    if (m_dataSet) {
        auto &links = m_dataSet->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
}

void TDataLink::SetDataSet(TBufDataset *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        auto &links = m_dataSet->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_links.push_back(this);
    // Also runs after detaching, so overrides must cope with a null DataSet().
    ActiveChanged();
}
