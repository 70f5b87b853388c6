#pragma once

// The chess board that keeps castling rights and the en-passant file in its position, takes promotions only from
// the move text, keeps the move that led to each stored position, can be locked against the mouse and sets up a
// position square by square from placement commands.

#include "screen/controls/ChessBoard.h"

namespace vorngrafica {

class TGraphicChessBoard : public TChessBoardBase {
public:
    explicit TGraphicChessBoard(QWidget* parent);

    bool Locked() const { return locked_; }
    // The cursor becomes CursorLocked or CursorReady.
    void SetLocked(bool value);
    // "W" or "B"; anything else is ignored.
    void SetSideToMove(char side);
    vcl::TNotifyEvent AfterMove;
    // The plain system beep of MoveBack past the first position.
    std::function<void()> Beep;
    std::vector<std::string> History;
    std::vector<std::string> Moves;

    // Validates and executes a move text such as e2e4 or e7e8q; false when refused, when origin and target are
    // the same square or when the text is too short.
    bool Move(const std::string& move);
    void MoveBack(int n);
    // "#" empties the board and chooses White, "c" switches the colour, "Ke1" (K Q R B N P) places a piece of the
    // current colour. False only for an empty text.
    bool SetSquare(const std::string& command);
    void ClearPosition();
    void ResetGame();
    std::string GetMove(int n) const;
    void StorePosition();
    void ImpostaPezzo(char letter, int square);
    // Moves a piece without any special move.
    void SpostaPezzo(int from, int to);
    void SpostaPezzo(int from, int x, int y);
    void SpostaPezzo(const std::string& move);

protected:
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

private:
    bool MoveUnchecked(const std::string& move);

    bool locked_ = false;
    bool placingWhite_ = true;
};

}  // namespace vorngrafica
