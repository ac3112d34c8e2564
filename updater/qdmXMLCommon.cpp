#include "qdmXMLCommon.h"

#include "XmlText.h"

void RegisterUpdaterXmlDecoders()
{
    RegisterXmlDecoder(&Cp1251DecoderLookup);
}
