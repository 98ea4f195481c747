// Registers the promotional capture rigs (meotxecpi, ToiletCPI, CPIOriStudent) for scene files.
#pragma once

void RegisterCaptureTypes();
