#pragma once

#include <cstdint>

// Line settings of a serial device as the workstation's parameters give them.
enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };
