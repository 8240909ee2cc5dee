#include "print_job.h"

#include <algorithm>

namespace ombrel::model {

const std::vector<PrintJob::Piece>& PrintJob::pieces() const
{
    static const std::vector<Piece> none;
    return content_ ? content_->pieces : none;
}

std::size_t PrintJob::ticketCount() const
{
    return content_ ? content_->ticket_ends.size() : 0;
}

std::size_t PrintJob::ticketsWithin(std::size_t bytes) const
{
    if (!content_)
        return 0;
    const auto& ends = content_->ticket_ends;
    return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), bytes) -
                                    ends.begin());
}

std::string PrintJob::ticketBytes(std::size_t index) const
{
    if (index >= ticketCount())
        return {};
    const auto& ends = content_->ticket_ends;
    const auto& begins = content_->piece_begins;
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    const std::size_t end = ends[index];
    std::string bytes;
    bytes.reserve(end - begin);
    auto p = static_cast<std::size_t>(std::upper_bound(begins.begin(), begins.end(), begin) -
                                      begins.begin() - 1);
    for (; p < begins.size() && begins[p] < end; ++p) {
        const std::string_view piece = chunk(content_->pieces[p]);
        const std::size_t from = std::max(begin, begins[p]) - begins[p];
        const std::size_t to = std::min(end - begins[p], piece.size());
        if (from < to)
            bytes.append(piece.substr(from, to - from));
    }
    return bytes;
}

PrintJob::Content& PrintJob::ownContent()
{
    if (!content_)
        content_ = std::make_shared<Content>();
    else if (content_.use_count() > 1)
        content_ = std::make_shared<Content>(*content_);
    return *content_;
}

std::string& PrintJob::lastText()
{
    std::vector<Piece>& pieces = ownContent().pieces;
    if (pieces.empty() || !std::holds_alternative<std::string>(pieces.back())) {
        pieces.emplace_back(std::string());
        content_->piece_begins.push_back(size_);
    }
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
    Content& content = ownContent();
    content.pieces.emplace_back(data);
    content.piece_begins.push_back(size_);
    size_ += data.size();
}

void PrintJob::endTicket()
{
    appendText(kPrintCommand);
    content_->ticket_ends.push_back(size_);
}

void PrintJob::append(const PrintJob& other)
{
    if (other.empty())
        return;
    const std::size_t offset = size_;
    for (const Piece& piece : other.pieces()) {
        if (const auto* text = std::get_if<std::string>(&piece))
            appendText(*text);
        else
            appendGraphic(std::get<SharedBytes>(piece));
    }
    std::vector<std::size_t>& ends = ownContent().ticket_ends;
    for (const std::size_t end : other.content_->ticket_ends)
        ends.push_back(offset + end);
}

void PrintJob::reserveText(std::size_t bytes)
{
    std::string& text = lastText();
    text.reserve(text.size() + bytes);
}

void PrintJob::clear()
{
    content_.reset();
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
