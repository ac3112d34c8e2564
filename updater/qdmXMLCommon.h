#pragma once

// The updater's XML reading: documents declared in windows-1251 are read
// through the platform's decoder, registered once at start-up.
void RegisterUpdaterXmlDecoders();
