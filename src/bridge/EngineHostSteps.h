// The engine steps that consult the host: installed into the engine's hook table when the
// library loads.
#pragma once

namespace kx
{

void InstallEngineHostSteps();
void RemoveEngineHostSteps();

} // namespace kx
