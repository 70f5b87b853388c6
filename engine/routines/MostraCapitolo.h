#pragma once
// Brings the user to the chapters form on a chapter, making its management account current first; false, after
// a message, when the chapter cannot be reached.
bool MostraCapitolo(int idCapitolo, int idGestione);
