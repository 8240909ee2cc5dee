#include "print_job.h"

namespace ombrel::model {

const std::vector<PrintJob::Piece>& PrintJob::pieces() const
{
    static const std::vector<Piece> none;
    return pieces_ ? *pieces_ : none;
}

std::vector<PrintJob::Piece>& PrintJob::ownPieces()
{
    if (!pieces_)
        pieces_ = std::make_shared<std::vector<Piece>>();
    else if (pieces_.use_count() > 1)
        pieces_ = std::make_shared<std::vector<Piece>>(*pieces_);
    return *pieces_;
}

std::string& PrintJob::lastText()
{
    std::vector<Piece>& pieces = ownPieces();
    if (pieces.empty() || !std::holds_alternative<std::string>(pieces.back()))
        pieces.emplace_back(std::string());
    return std::get<std::string>(pieces.back());
}

void PrintJob::appendText(std::string_view text)
{
    if (text.empty())
        return;
    lastText().append(text);
    size_ += text.size();
}

void PrintJob::appendGraphic(const SharedBytes& data)
{
    if (data.empty())
        return;
    ownPieces().emplace_back(data);
    size_ += data.size();
}

void PrintJob::reserveText(std::size_t bytes)
{
    std::string& text = lastText();
    text.reserve(text.size() + bytes);
}

void PrintJob::clear()
{
    pieces_.reset();
    size_ = 0;
}

std::string PrintJob::flatten() const
{
    std::string all;
    all.reserve(size_);
    forEachChunk([&all](std::string_view piece) { all.append(piece); });
    return all;
}

std::string_view PrintJob::chunk(const Piece& piece)
{
    if (const auto* text = std::get_if<std::string>(&piece))
        return *text;
    return std::get<SharedBytes>(piece).view();
}

} // namespace ombrel::model
