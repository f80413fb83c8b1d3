// Test support for full-screen movies: the player of the movie now playing, its content URL, and
// turns of the main run loop up to the delayed start that presents the movie's controller.
#pragma once

#include <string>
#include "Classes/Duroz/MoviePlayerContext.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Views/ViewController.h"

inline MoviePlayer* PlayingMoviePlayer()
{
    MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
    return context != nullptr ? context->GetMoviePlayer() : nullptr;
}

// "<none>" while no movie plays.
inline std::string PlayingMovieURL()
{
    MoviePlayer* player = PlayingMoviePlayer();
    return player != nullptr ? std::string(player->GetContentURL().c_str()) : "<none>";
}

// Only the delayed start, before the player's first tick.
inline void TurnToMovieStart(ViewController& root)
{
    for (int i = 0; i < 5 && root.GetModalViewController() == nullptr; ++i)
        RunLoop::Main().RunOnce(0.0);
}
