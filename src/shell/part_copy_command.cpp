// Command 31: one part of a client's declaration copied into another client's.
#include "shell/application.h"

namespace vormel::shell {

void Application::TRANF_PARTE(int part) {
  (void)part;
  not_available();
}

}  // namespace vormel::shell
