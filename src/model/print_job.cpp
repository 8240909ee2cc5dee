#include "print_job.h"

namespace ombrel::model {

void PrintJob::appendText(std::string_view text)
{
    if (text.empty())
        return;
    if (pieces_.empty() || !std::holds_alternative<std::string>(pieces_.back()))
        pieces_.emplace_back(std::string());
    std::get<std::string>(pieces_.back()).append(text);
    size_ += text.size();
}

void PrintJob::appendGraphic(const SharedBytes& data)
{
    if (data.empty())
        return;
    pieces_.emplace_back(data);
    size_ += data.size();
}

void PrintJob::reserveText(std::size_t bytes)
{
    if (pieces_.empty() || !std::holds_alternative<std::string>(pieces_.back()))
        pieces_.emplace_back(std::string());
    auto& text = std::get<std::string>(pieces_.back());
    text.reserve(text.size() + bytes);
}

void PrintJob::clear()
{
    pieces_.clear();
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
