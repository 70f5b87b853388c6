#pragma once
// The ask dialogs' windows, as the port the engine's ask routines use.
namespace condavero {

class PortaDomande;

PortaDomande& DomandeSchermo();

}  // namespace condavero
