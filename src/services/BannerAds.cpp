/*
 * Forwards the component's life cycle and its show, hide and request calls to the banner view held
 * by the advert manager. The only state kept here is the token of the logging listener, taken in
 * Start and given back in OnDestroy.
 */
#include "services/BannerAds.h"

#include "engine/Log.h"
#include "services/AdManager.h"

#include <string>

namespace vm {

namespace {

// Asked each time: a test or a restart may have put a new advert manager in place.
BannerView& Banner() {
    return AdManager::Instance().bannerView();
}

void LogEvent(BannerView::Event event, const std::string& message) {
    switch (event) {
    case BannerView::Event::Loaded:
        engine::Debug::Log("Banner advert loaded");
        break;
    case BannerView::Event::FailedToLoad:
        engine::Debug::Log("Banner advert failed to load: " + message);
        break;
    case BannerView::Event::Opening:
        engine::Debug::Log("Banner advert opening");
        break;
    case BannerView::Event::Closed:
        engine::Debug::Log("Banner advert closed");
        break;
    case BannerView::Event::LeavingApplication:
        engine::Debug::Log("Banner advert leaving the application");
        break;
    }
}

} // namespace

void BannerAds::Start() {
    // The token guards against a second listener: a repeated Start requests and shows again, but
    // each event is still logged once.
    if (!listener_) {
        listener_ = Banner().events.Add(LogEvent);
    }
    RequestBanner();
    Show();
}

void BannerAds::OnDisable() {
    Hide();
}

void BannerAds::OnDestroy() {
    // Empty when Start never ran; the advert manager is then not looked up at all.
    if (listener_) {
        Banner().events.Remove(*listener_);
        listener_.reset();
    }
}

void BannerAds::Show() {
    Banner().Show();
}

void BannerAds::Hide() {
    Banner().Hide();
}

void BannerAds::RequestBanner() {
    Banner().LoadAd();
}

} // namespace vm
