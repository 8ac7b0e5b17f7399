#pragma once
// Puts each document window kind into the Data Browser's registry, with its language texts.
void RegisterDocumentWindowKinds();
