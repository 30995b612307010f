#pragma once

// Registers the import kind of the items ("items").
void RegisterInventoryImportKinds();
